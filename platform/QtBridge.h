// Conversions between the program's plain types and Qt's.
#pragma once

#include "platform/Types.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <string>

// Code unit for code unit: a leading U+FEFF or U+FFFE is text, not a byte-order
// mark (QString::fromUtf16 would drop or byte-swap it).
inline QString ToQString(const TString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
inline TString FromQString(const QString& s) { return s.toStdU16String(); }
// UTF-8, for messages carried in std::exception.
inline std::string Utf8(const QString& s) { return s.toStdString(); }

// An explicit colour (resolve system colours first) as a QColor.
inline QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

inline QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect ToTRect(const QRect& r) { return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }
