// The JSON Schema of a JSON design (DesignJson.h), made from the field table
// so that it names exactly what the reader takes: one object per section,
// each field with its title (as a person reads it), type, range and default
// (what a project file without the key gives).
//
// Besides the standard keywords, each section and field carries "x-order"
// (its place in the table, which a JSON object does not keep) and each field
// "x-kind" (text, path, switch, number, colour, list, or value for the project
// file's own text of a kind the form does not know), so that a form can be
// built from the schema alone.
#pragma once

#include <QJsonObject>

QJsonObject DesignSchema();
