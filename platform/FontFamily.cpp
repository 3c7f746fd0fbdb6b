/*
 * Matches a face name against a list of family names, first as given, then as the family Qt's font
 * matching resolves it to.
 */
#include "platform/FontFamily.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

namespace {
int IndexOfFamily(const QStringList& families, const QString& name)
{
    for (qsizetype i = 0; i < families.size(); ++i)
        if (families[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}
} // namespace

int FontFamilyIndex(const QStringList& families, const QString& faceName)
{
    if (faceName.isEmpty())
        return -1;
    const int exact = IndexOfFamily(families, faceName);
    if (exact >= 0)
        return exact;
    // QFontInfo tells the family really matched, not the one requested; that too may be absent
    // from the list, which gives -1.
    return IndexOfFamily(families, QFontInfo(QFont(faceName)).family());
}

QString ResolvedFontFamily(const QString& faceName)
{
    const QStringList families = QFontDatabase::families();
    const int index = FontFamilyIndex(families, faceName);
    return index >= 0 ? families[index] : QString();
}
