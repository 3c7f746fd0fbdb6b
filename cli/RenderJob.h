// What lettrivex-render does once its command line is understood: the design
// the request gives (RenderDesign.h) drawn by the engine's render call
// (Render.h) and encoded by the export (export/ImageExport.h), one image, a
// batch (a file's lines or a table's rows: BatchEntries.h, drawn by
// BatchRender.h) or a shard of one; and the design saved as the Save button
// saves it.
// No window is made: a QGuiApplication is enough.
//
// Everything that can be checked before a file is written is checked first
// (the output's format, the batch file or table, the project's presence,
// every file to be replaced, that none of them is a file the run reads, the
// texts' lengths, a table's placeholders and row widths, an --auto-size
// image's measured size), so a bad request writes nothing.
// Every image is drawn from a new random generator, so a batch line's image
// is the one the line would give on its own.
#pragma once

#include "cli/BatchEntries.h"
#include "cli/CsvTable.h"
#include "cli/RenderOptions.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

class TIniFile;

// The lines of a batch file to render: UTF-8 (a leading byte-order mark is
// allowed), LF or CRLF line ends; lines that are empty or only blanks are
// left out. Raises EPlatformError naming the file: unreadable, not a regular
// file, larger than 64 MiB, or not UTF-8 (with the line number).
std::vector<TBatchLine> ReadBatchFile(const QString& fileName);

// The table of a --csv batch (CsvTable.h). Raises EPlatformError naming the
// file: unreadable, not a regular file, larger than 64 MiB, or not such a
// table (with the line).
TCsvTable ReadCsvFile(const QString& fileName);

// An image beyond the limits a caller set in TRenderOptions.
class EImageOverLimit : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the render; raises EPlatformError (or another std::exception) with a
// message naming the file and the reason, or TUsageError for a request the
// command line cannot have: a text (the project's too) longer than the text
// box holds, an --auto-size image larger than kMaxRenderSide a side, or an
// output that would replace the project, the batch file or a picture the run
// reads (RunInputs.h). EImageTooLarge and EImageOverLimit for an image over
// the program's or the caller's limits.
void RunRenderJob(const TRenderOptions& options);

// The same for one image of a project that arrived as text (the render
// service's requests): `project` (none for the start-up design) is read as a
// project file is, its pictures from the paths it names, and `title` names it
// in messages ("project NAME"). The image's encoded bytes are returned and
// nothing is written: options.Output only gives the format, options.Project
// is not read, and --write-project has no place here.
QByteArray RenderJobToBytes(const TRenderOptions& options, const TIniFile* project, const QString& title);
