// Designs as JSON, for the render service's clients: one object per section
// of the project file, holding that section's keys, with the names, ranges
// and start-up values of the field table (document/DesignTable.h):
//
//   {"text": {"Text": "Hello"}, "font": {"Font": "Liberation Sans", "Size": 40},
//    "shadow": {"Shadow": true, "ShadowColor": "#202040"}}
//
// Text and paths are strings, switches true or false, numbers and list items
// whole numbers within their rows' ranges (a list item also -1, none), and
// colours "#RRGGBB" or the project file's integer (0x00BBGGRR, or a system
// colour). Sections and keys match without regard to case, as in the file.
//
// A field of a kind besides these (one the table may gain) is given as a
// string holding the project file's own text for its key.
//
// A JSON design gives the design a project file holding exactly its keys
// gives, so a field it leaves out gives what a file without that key gives
// and the design renders as that project file does, byte for byte; a text's
// lines are kept whole. Every row of the table takes part: a field added to
// the table is a JSON field too.
#pragma once

#include "engine/Design.h"

#include <QByteArray>
#include <QJsonObject>

struct TDesignRow;

// How a field's value is given in JSON.
enum class TJsonForm {
    String,   // text and paths
    Boolean,  // switches
    Integer,  // numbers and list items, within the row's range
    Colour,   // "#RRGGBB" or the project file's integer
    FileText, // any other field: the project file's text for the key
};

TJsonForm JsonFormOf(const TDesignRow& row);

// The design of the JSON design `json`, read onto the start-up design as
// lettrivex-render reads a project. Raises TServiceRefusal (400) naming what
// is wrong: not JSON, not an object, a section or field that is not the
// table's, a value of the wrong kind or out of its range.
TDesign DesignOfJson(const QByteArray& json);

// That design as the project writer saves it (empty for "{}", the start-up
// design, as an empty project text is). Raises as DesignOfJson.
QByteArray ProjectTextOfJsonDesign(const QByteArray& json);

// The design a project file's text gives, read as lettrivex-render reads it
// (onto the start-up design). Raises TServiceRefusal (400) for text that is
// not a project.
TDesign DesignOfProjectText(const QByteArray& project);

// Every field of the design that the project file holds, in JSON.
QJsonObject JsonOfDesign(const TDesign& design);

// What a project file without any key gives: the values a JSON design's
// missing fields take, and the defaults of its schema.
const TDesign& DesignOfEmptyProject();
