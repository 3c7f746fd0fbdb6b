/*
 * Tells hidden characters by their Unicode category and spells them out as escapes, leaving other
 * text unchanged.
 */
#include "cli/HiddenCharacters.h"

#include <QList>

bool IsHiddenCharacter(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString EscapeHiddenCharacters(const QString& text)
{
    QString shown;
    for (const char32_t c : text.toUcs4()) {
        if (!IsHiddenCharacter(c))
            shown += QString::fromUcs4(&c, 1);
        else
            shown += (c <= 0xFFFF ? QStringLiteral("\\u") : QStringLiteral("\\U")) +
                     QString::number(uint(c), 16).toUpper().rightJustified(c <= 0xFFFF ? 4 : 8, u'0');
    }
    return shown;
}
