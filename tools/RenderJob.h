// What lettrivex-render does once its command line is understood: the work
// the main window would do, through the main window itself.
//
// A TMainForm is created and never shown. The project goes in through its
// loader (as the Load button), the text and the Transparent box through its
// controls (so the window's own transfer runs), the picture comes from its art
// label and leaves through the export the window uses (ImageExport.h), and the
// project is saved as the Save button saves it.
//
// Everything that can be checked before a file is written is checked first
// (the output's format, the batch file, the project's presence, every file to
// be replaced, that none of them is a file the run reads, the texts' lengths,
// an --auto-size image's measured size), so a bad request writes nothing.
// Needs a QApplication.
#pragma once

#include "tools/RenderOptions.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class TMainForm;

// One text of a batch file and its line number (from 1).
struct TBatchLine {
    int Number = 0;
    QString Text;
};

// The lines of a batch file to render: UTF-8 (a leading byte-order mark is
// allowed), LF or CRLF line ends; lines that are empty or hold only blanks are
// left out. Raises EPlatformError naming the file: unreadable, not a regular
// file, larger than 64 MiB, or not UTF-8 (with the line number).
std::vector<TBatchLine> ReadBatchFile(const QString& fileName);

// The art label's size in a newly started window (the default --size).
QSize DefaultLabelSize();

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
// reads (RunInputs.h).
void RunRenderJob(const TRenderOptions& options);

// The same for a process that ends right after the render: the window the job
// makes is left in `window` (also when the job raises), so that the process
// can end without taking it down widget by widget.
void RunRenderJob(const TRenderOptions& options, std::unique_ptr<TMainForm>& window);
