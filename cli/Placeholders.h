// Placeholders in a --csv batch's text and output name: "{name}" stands for
// the value called name (a column of the table, or {n}), "{{" and "}}" for
// a brace itself. A "{" that no "}" closes, and a "}" on its own, stay as
// they are. Filled in one pass: a value that itself holds "{n}" stays as it is.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// The names the placeholders of text use, in order of first use.
QStringList PlaceholderNames(QStringView text);

// text with every placeholder replaced by value(name).
QString FillPlaceholders(QStringView text, const std::function<QString(const QString& name)>& value);
