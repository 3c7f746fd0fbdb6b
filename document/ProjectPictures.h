// The pictures a project names: where a path in the file points, and reading
// them before anything changes, so a load can leave out only the picture it
// cannot read and say why.
//
// The texture's path stays as the file names it (a relative path is looked
// up again wherever the design is drawn or saved); the background's path is
// resolved once, on reading, and kept so.
#pragma once

#include "engine/Design.h"

#include <QString>

// The file a project's picture path names: an absolute path as it is; a
// relative one beside the project file when there is such a file, else in
// the current folder.
QString ProjectPicturePath(const QString& projectFile, const QString& image);

// The file a project's font file path names: an absolute path as it is; a
// relative one beside the project file (in the current folder without one),
// so a missing file is named where the project looks for it.
QString ProjectFontPath(const QString& projectFile, const QString& fontFile);

// How the project `projectFile` names the file at `path`: relative to the
// project's folder when it lies in it or below it, else absolute. So a
// project and the files beside it move together.
QString ProjectRelativePath(const QString& projectFile, const QString& path);

// A picture read for a design: the picture (null when there is none to show)
// and why it is left out ("Cannot read picture <path>: <reason>"; empty when
// nothing is).
struct TReadPicture {
    TDesignPicture Picture;
    QString Problem;
};

// The texture `image` of the project `projectFile`: a file that does not
// decode is a problem, and so is a missing one while the texture is on (with
// it off, a missing picture shows nowhere).
TReadPicture ReadTexturePicture(const QString& projectFile, const QString& image, bool textureOn);

// The background picture at `path` (already resolved): a missing file or one
// that does not decode is a problem.
TReadPicture ReadBackgroundPicture(const QString& path);

// Reads both pictures the design names into it, the texture's path resolved
// beside `projectFile`, and registers its font file (FontFiles.h). Returns
// the texture's problem, else the background's, else the font file's
// ("Cannot read font file <path>: <reason>"; empty when all are read or none
// is named); a picture that cannot be read is left null and its path kept,
// and so is the name of a font file that cannot be read, so the next save
// writes them again.
QString ReadDesignPictures(TDesign& design, const QString& projectFile);
