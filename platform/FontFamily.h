// Which installed font family a design's face name is drawn with, as the
// window's font list chooses its item: the family of that name (without
// regard to case), else the family the system would draw that name with,
// else none. A design asks for a face; what renders is the family chosen
// here, so the window and every other render of a design use the same one.
// Needs a QGuiApplication (the system's substitute is asked of the font
// system).
#pragma once

#include <QString>
#include <QStringList>

// The index in `families` (a list of family names, as the font list holds
// them), or -1 for an empty name or a face drawn with none of them.
int FontFamilyIndex(const QStringList& families, const QString& faceName);

// The same over the installed families (QFontDatabase::families(), the
// window's list): the family's name as that list spells it, or an empty
// string for none.
QString ResolvedFontFamily(const QString& faceName);
