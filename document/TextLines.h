// Line breaks in the text. A design's text holds its lines separated by LF;
// every other line break that reaches it (CR LF as one, CR, VT, FF, NEL, and
// the line and paragraph separators U+2028 and U+2029), typed, pasted,
// dropped, given with --text or to the service, becomes one LF too, so the
// text box, the preview, the export, a saved project and a rendered design
// all see the same lines, and no break ever runs two words together.
//
// A text without a break is one line, drawn and saved exactly as before.
// The project file keeps the text's one-line form (its lines joined by
// spaces) under [text], which every version of the program reads, and the
// lines themselves in a [lines] section after the others, written only for
// a text with breaks: Count, then Line1 .. LineN, each line a value of its
// own, so no line break and no escape ever enters a value. The lines are
// read back only while they still join to the [text] value, so a file whose
// text was changed by hand, or by a version that knows no lines, keeps the
// text it shows.
#pragma once

#include <QString>

class TIniFile;

// The most characters a text has: as many as the window's text box holds.
inline constexpr int kTextLengthMax = 32767;

// The text with each line break replaced by one space.
QString TextOnOneLine(const QString& text);

// The text with each line break made one LF.
QString TextWithLines(const QString& text);

// Writes the [lines] section of a text with breaks (nothing for one line).
void WriteTextLines(TIniFile& ini, const QString& text);

// The text the file's [lines] give, when they join to `oneLine` (the [text]
// value read), else `oneLine` itself.
QString ReadTextLines(const TIniFile& ini, const QString& oneLine);
