// The images a batch makes, one an entry: from the lines of a batch file
// (--batch) or the rows of a table (--csv).
//
// A line's text is the line; its file name fills {n} and {text} (BatchNames.h).
// A row's text is the design's text (the project's or --text) and its file
// name OUTPUT's file name, each with its placeholders (Placeholders.h) filled
// from the row: {column} by the row's field in that column, {n} by the row's
// number. Every entry of the file gets its name, in order, whichever of them
// a shard renders, so a shard's names are those of the whole run.
#pragma once

#include "cli/CsvTable.h"

#include <QString>

#include <string>
#include <vector>

// One text of a batch file and its line number (from 1).
struct TBatchLine {
    int Number = 0;
    QString Text;
};

struct TBatchEntry {
    int Number = 0;    // the line's or the row's, from 1: {n}, and what --shard splits by
    QString Text;      // the text drawn, on one line
    QString Output;    // the image's file, unique within the batch
    std::string Where; // "line 3 of names.txt", "row 2 (line 3) of people.csv"
};

// Raises EPlatformError naming the batch file for a line longer than a text
// box holds.
std::vector<TBatchEntry> LineEntries(const std::vector<TBatchLine>& lines, const QString& batchFile,
                                     const QString& outputTemplate);

// Raises TUsageError, before making any entry, for a placeholder of the text
// or of OUTPUT that names no column (or two of the same name), and for a row
// whose number of fields is not the header's, naming the row; EPlatformError
// for a filled-in text longer than a text box holds.
std::vector<TBatchEntry> RowEntries(const TCsvTable& table, const QString& tableFile, const QString& textTemplate,
                                    const QString& outputTemplate);
