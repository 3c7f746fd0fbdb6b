// The output file names of a batch render.
//
// OUTPUT's file name holds {n} (the line's number in the batch file, from 1)
// and/or {text} (the line's text made safe as a file name); the folder part
// holds neither, so every image lands in that one folder. Placeholders are
// filled in one pass over OUTPUT: a text that itself contains "{n}" stays as
// it is.
//
// A safe text never leaves the folder and never hides: "/" and hidden
// characters (controls, format characters such as the bidirectional controls,
// line and paragraph separators: HiddenCharacters.h) become "_", so a name
// cannot pass for another or turn around the name it is listed beside;
// leading dots become "_" (so it is never "." or ".."),
// an empty text becomes "_", and it is cut to its first kMaxSafeTextBytes
// bytes of UTF-8, at a character boundary.
//
// A table's rows (--csv) are named the same way from placeholders of their
// own (ForTable): {n} and {column}, each value made safe as {text} is.
//
// Two lines that give the same name do not overwrite each other: the later one
// gets "-2" (then "-3", ...) before the extension, the first number whose name
// no earlier line of the batch took. Files that existed before the batch are
// replaced, as any export replaces its file, but never through a symbolic
// link: the names come from text, not from a path the user typed, so a link
// at one of them is refused (see TRefuseLinkTargets in platform/AtomicFile.h).
#pragma once

#include <QSet>
#include <QString>

#include <functional>

inline constexpr int kMaxSafeTextBytes = 120;

QString SafeFileNameText(const QString& text);

// Raises EPlatformError naming OUTPUT when its file name holds neither
// placeholder or its folder part holds one.
void CheckBatchOutput(const QString& outputTemplate);

class TBatchNames {
public:
    // Raises EPlatformError as CheckBatchOutput does.
    explicit TBatchNames(const QString& outputTemplate);

    // The names of a table's rows (--csv): OUTPUT's file name holds
    // placeholders of Placeholders.h ({n}, {column}), at least one, and its
    // folder none; raises EPlatformError otherwise. Whether each names a
    // column is the caller's to check.
    static TBatchNames ForTable(const QString& outputTemplate);

    // The path of the image for one line, unique within this batch.
    QString NameFor(int lineNumber, const QString& text);

    // The path of the image for a table's row, each placeholder filled with
    // value(name) made safe as {text} is; unique within this batch.
    QString NameFor(const std::function<QString(const QString& name)>& value);

private:
    TBatchNames() = default;
    QString Unique(const QString& name);

    QString FFolder;    // up to and including the last "/", or empty
    QString FFileName;  // the file-name part of OUTPUT, placeholders unfilled
    QString FExtension; // the template's extension, none when a placeholder stands in it: a copy number goes before it
    QSet<QString> FTaken;
};
