#include "document/TextLines.h"

#include <algorithm>

namespace {
bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// How many characters a line break starting at text[i] takes: CR LF is one.
qsizetype BreakLength(const QString& text, qsizetype i)
{
    if (!IsLineBreak(text[i]))
        return 0;
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}
} // namespace

QString TextOnOneLine(const QString& text)
{
    int position = 0;
    QString line = text;
    TOneLineValidator().validate(line, position);
    return line;
}

QValidator::State TOneLineValidator::validate(QString& input, int& position) const
{
    if (std::none_of(input.cbegin(), input.cend(), IsLineBreak))
        return Acceptable;
    QString line;
    line.reserve(input.size());
    int newPosition = position;
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype length = BreakLength(input, i);
        if (length == 0) {
            line += input[i++];
            continue;
        }
        line += u' ';
        if (length == 2 && i + 1 < position)
            --newPosition; // CR LF before the cursor became one character
        i += length;
    }
    input = line;
    position = newPosition;
    return Acceptable;
}
