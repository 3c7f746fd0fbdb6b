// The text is one line: a design draws a single line of text, so a line
// break that reaches the text (pasted, dropped, given with --text, or read
// from a project) becomes one space, wherever it comes from. Line breaks are
// Unicode's mandatory ones: LF, CR, CR LF (one break), VT, FF, NEL, and the
// line and paragraph separators U+2028 and U+2029.
//
// The window's text box holds its text through TOneLineValidator, and
// lettrivex-render and the render service put every text through
// TextOnOneLine, so the box, the preview, the export, a saved project and a
// rendered design all see the same text.
#pragma once

#include <QString>
#include <QValidator>

// The most characters a text has: as many as the window's text box holds.
inline constexpr int kTextLengthMax = 32767;

// The text with each line break replaced by one space.
QString TextOnOneLine(const QString& text);

// A text box's validator that applies TextOnOneLine to everything that
// enters the box, typed, pasted, dropped or set by the program, keeping the
// cursor after the same character.
class TOneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};
