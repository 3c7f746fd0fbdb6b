// Characters that show nothing of their own in a name yet change what the
// reader sees: controls (C0, DEL, C1), format characters (the bidirectional
// embeddings, overrides and isolates U+202A-202E and U+2066-2069, zero-width
// spaces and joiners, the byte-order mark, ...) and the line and paragraph
// separators U+2028 and U+2029. A file or style name holding one can look
// like another name, or turn the rest of a line around.
#pragma once

#include <QString>

bool IsHiddenCharacter(char32_t c);

// The text with each hidden character written as \uXXXX (\UXXXXXXXX beyond
// U+FFFF), upper-case hex, so a listing shows one visible name a line.
QString EscapeHiddenCharacters(const QString& text);
