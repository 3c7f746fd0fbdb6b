// Font files a design names (.ttf, .otf, .ttc): read once and registered with
// the toolkit's font system, after which the file's family draws as an
// installed family does, in every render of this process and in the window's
// font list.
//
// FontFileFamily(path) gives the family of the file's first face, or a
// problem a person can act on ("Cannot read font file PATH: no such file").
// A file is read whole into memory and registered from those bytes, so a
// file that changes or goes away afterwards changes nothing already drawn; a
// file whose size or time changes is read again. Safe to call from any
// thread; the registrations live as long as the process.
#pragma once

#include <QString>

struct TFontFileFamily {
    QString Family;  // empty when the file cannot be used
    QString Problem; // empty when it can
};

// The largest font file read (a large CJK collection is about 30 MB).
inline constexpr qint64 kFontFileMaxBytes = 128 * 1024 * 1024;

TFontFileFamily FontFileFamily(const QString& path);

// The font file registered here whose family is `family` (without regard to
// case), or an empty string: what the shaper reads for that family.
QString RegisteredFontFile(const QString& family);
