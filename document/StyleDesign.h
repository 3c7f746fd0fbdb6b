// Styles as partial designs: a style's file is a project file without the
// text, and applying it sets what a project load sets, except the text, and
// the image's size and scale unless the style has an [image] section:
//
//   - every key of the file, read as a project load reads it (a key the file
//     lacks gives what a load gives it: a style without [stroke] turns the
//     stroke off), so one style replaces the last one whole;
//   - the effect section's first five values, and whether emoji take the
//     fill, only when the file holds them;
//   - the texture and the background with their pictures, a style without a
//     background picture taking it away;
//   - as a load does, a style that is not transparent applied to a design
//     that is keeps that design's background colour (KeepParkedBackgroundColour).
//
// A relative picture path is taken beside the style's own file (for a
// built-in style, in the program's resources) and kept so in the design.
// Reading writes nothing, anywhere.
#pragma once

#include "engine/Design.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TDesignRow;

struct TStyleDesign {
    TDesign Values;                     // the style's values for the fields it sets
    std::vector<const TDesignRow*> Set; // the rows of the fields it sets, in the table's order
    // A picture the style names that cannot be read ("Cannot read picture
    // <path>: <reason>"), which the style then sets to none; empty when
    // nothing is left out.
    QString PictureProblem;

    bool Sets(const TDesignRow& row) const;
};

// The bytes of the style `name`'s file: a built-in one (":/styles/NAME.art")
// from the program's resources, a user's from its private folder without
// following a link. Raises EPlatformError "Cannot read style "NAME" (FILE):
// <reason>" when it cannot be read, is missing, or is too large to be a style.
QByteArray StyleFileText(const QString& name, const QString& file);

// Reads the style `name` from `file` (":/styles/NAME.art" for a built-in
// one), its image's scale kept within maxScale as ReadProjectDesign does.
// Raises EPlatformError naming the style and the file when the file cannot be
// read or is not a style (it holds text but neither [font] nor [color]).
TStyleDesign ReadStyleDesign(const QString& name, const QString& file, int maxScale);

// The design `current` with every field the style sets taken from it.
TDesign ApplyStyleTo(const TDesign& current, const TStyleDesign& style);
