// Drawing a batch's images side by side and putting them in place in order.
//
// RenderBatch draws each entry (the design with the entry's text) on up to
// `jobs` threads (InOrderJobs.h) and writes the files in the entries' order
// (BatchFileWriter.h), so the files, their bytes, the messages and the
// failure that ends a batch are those of drawing and writing one entry after
// another: on a failure the images of the entries before it are in place,
// none after it, and the error raised is the first in entry order. Every
// image is drawn from a new random generator whatever thread draws it.
#pragma once

#include "engine/Design.h"
#include "cli/BatchEntries.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// How many entries a batch draws at once: `jobs` (--jobs), else one a core
// (ConfiguredThreadCount, as many as one drawing would use), never more than
// it has entries.
int BatchJobs(std::optional<int> jobs, std::size_t entryCount);

// While entries are drawn side by side, each drawing keeps to its own thread:
// the cores are shared out by entry, not within one. The pixels are the same
// for any number of threads.
class TOneThreadPerDrawing {
public:
    explicit TOneThreadPerDrawing(int jobs);
    ~TOneThreadPerDrawing();
    TOneThreadPerDrawing(const TOneThreadPerDrawing&) = delete;
    TOneThreadPerDrawing& operator=(const TOneThreadPerDrawing&) = delete;

private:
    bool FShared;
};

// `draw` gives the encoded image of a design for its output file.
void RenderBatch(const std::vector<const TBatchEntry*>& entries, int jobs, const TDesign& design,
                 const std::function<QByteArray(const TDesign&, const QString& output)>& draw);
