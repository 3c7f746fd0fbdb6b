// The integer text of a value box: an optional sign and at least one digit,
// within the int range. The window's value boxes read their text so, and so
// does the command line where it takes a value box's value.
#pragma once

#include <QString>

#include <optional>

// nullopt for anything else (blanks included).
std::optional<int> ParseInteger(const QString& text);
