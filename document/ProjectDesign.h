// The project file (.art) to and from a design, both driven by the field
// table (DesignTable.h).
//
// Writing gives every key of every section in the table's order, the effect
// keys included; [image] only when a value differs from start-up and
// [background] only with a picture, so a design that uses neither is saved
// exactly as it always was. Pictures are written as their paths.
//
// Reading matches sections and keys without regard to case (the INI reader's
// rules). A key that is missing or does not parse gives the start-up value,
// or what the table's Missing says: the effect section's first five keys,
// which older files lack, keep the values of the design the file is read
// onto. Values come in as the window's controls take them: a value box's
// value clamped into its range, a list's index outside it as no selection,
// the image's scale within `maxScale` (kWindowScaleMax for the window,
// kRenderScaleMax for the command line), the background's mode within its
// list. The text comes whole (the INI reader keeps as much as the text box
// holds). A file that is not transparent read onto a transparent design
// keeps that design's background colour: in the window, unticking
// Transparent brings back the colour parked when it was ticked.
#pragma once

#include "engine/Design.h"

#include <QString>

class TIniFile;
struct TDesignRow;

// Writes every key of the design into ini, which the caller then saves with
// UpdateFile.
void WriteProjectDesign(TIniFile& ini, const TDesign& design);

// Saves the design as the project file `fileName`: written beside the old
// file and renamed over it once complete, holding only our keys; its font
// file named relative to the project when it lies beside or below it
// (ProjectRelativePath). Raises
// EPlatformError naming the file when it cannot be written; the old file is
// then as it was.
void SaveProjectDesign(const QString& fileName, const TDesign& design);

// The design the keys of ini give when read onto `onto`. Paths are as the
// file names them and no picture is read: both pictures are null.
TDesign ReadProjectDesign(const TIniFile& ini, const TDesign& onto, int maxScale);

// As the window's load: unticking Transparent brings back the background
// colour parked when it was ticked, over the one loaded. So a design that is
// not transparent, loaded over one that is, keeps the earlier background
// colour.
void KeepParkedBackgroundColour(const TDesign& before, TDesign& loaded);

// Whether the file holds a value for the row that a reader takes (for an
// integer, one that parses).
bool HoldsValue(const TIniFile& ini, const TDesignRow& row);

// Whether the file holds any section of ours, however few of its keys.
bool HoldsProjectSection(const TIniFile& ini);

struct TProjectDesign {
    TDesign Design;
    // What the load left out: "Cannot read picture <path>: <reason>" for the
    // texture, else for the background picture, else "Cannot read font file
    // <path>: <reason>"; empty when nothing is.
    QString PictureProblem;
};

// Reads the project file `fileName` onto `onto`, with its pictures: the
// background's path resolved beside the project (ProjectPicturePath), the
// font file's too (ProjectFontPath) and registered, both
// pictures decoded, a picture that cannot be read left out (its path kept)
// and named in the result. An empty file, or no file of that name, gives
// every value a missing key gives. Raises EPlatformError naming the file when
// it cannot be read, or when it holds text but none of the project's sections
// ("it is not a Lettrivex project").
TProjectDesign ReadProjectDesignFile(const QString& fileName, const TDesign& onto, int maxScale);
