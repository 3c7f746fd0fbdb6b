/*
 * Turns line breaks into spaces or LFs, and stores a text of several lines as numbered keys beside
 * its one-line form. Both conversions share one scanner, so they agree on what counts as a single
 * break. Reading needs the one-line text first, since the stored lines are accepted only if they
 * flatten to it.
 */
#include "document/TextLines.h"

#include "platform/IniFile.h"
#include "platform/QtBridge.h"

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
    // The bounds test comes first, so a CR that ends the text counts as a break of one character.
    return text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
}

// Each break made `replacement`.
QString ReplaceBreaks(const QString& input, QChar replacement)
{
    QString text;
    text.reserve(input.size());
    for (qsizetype i = 0; i < input.size();) {
        const qsizetype length = BreakLength(input, i);
        if (length == 0) {
            text += input[i++];
            continue;
        }
        text += replacement;
        i += length;
    }
    return text;
}

const TString LinesSection = u"lines";
// More lines than a text box can hold characters are not a text of ours.
constexpr int LineCountMax = kTextLengthMax;
} // namespace

QString TextOnOneLine(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), IsLineBreak))
        return text;
    return ReplaceBreaks(text, u' ');
}

QString TextWithLines(const QString& text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return IsLineBreak(c) && c != u'\n'; }))
        return text;
    return ReplaceBreaks(text, u'\n');
}

void WriteTextLines(TIniFile& ini, const QString& text)
{
    const QString lines = TextWithLines(text);
    // No section is written for a single line; on reading, Count then falls back to 0 and the
    // one-line text is used.
    if (!lines.contains(u'\n'))
        return;
    // Empty lines are kept: a text of a, an empty line and b gives Count 3 with an empty Line2.
    const QStringList each = lines.split(u'\n');
    ini.WriteInteger(LinesSection, u"Count", int(each.size()));
    for (qsizetype i = 0; i < each.size(); ++i)
        ini.WriteString(LinesSection, FromQString(QStringLiteral("Line%1").arg(i + 1)), FromQString(each[i]));
}

QString ReadTextLines(const TIniFile& ini, const QString& oneLine)
{
    const int count = ini.ReadInteger(LinesSection, u"Count", 0);
    if (count < 2 || count > LineCountMax)
        return oneLine;
    QStringList lines;
    qsizetype length = 0;
    // The length counts each line and its break, so reading stops once the limit is passed,
    // whatever Count says.
    for (int i = 1; i <= count && length <= kTextLengthMax; ++i) {
        lines << ToQString(ini.ReadString(LinesSection, FromQString(QStringLiteral("Line%1").arg(i)), TString()));
        length += lines.back().size() + 1;
    }
    const QString text = lines.join(u'\n');
    // Lines ab and cd flatten to "ab cd"; if the one-line value now says "ab ce", that value is
    // returned.
    return TextOnOneLine(text) == oneLine ? text : oneLine;
}
