// Drawing a batch's images side by side and putting them in place in order.
//
// RenderBatch draws each entry (the design with the entry's text) on up to
// `jobs` threads (InOrderJobs.h) and writes the files in the entries' order
// (BatchFileWriter.h), so the files, their bytes, the messages and the
// failure that ends a batch are those of drawing and writing one entry after
// another: on a failure the images of the entries before it are in place,
// none after it, and the error raised is the first in entry order. Every
// image is drawn from a new random generator whatever thread draws it.
//
// However many jobs, the drawings under way and the images waiting for their
// turn are held to BatchMemoryBudget() together, from each image's size
// (`sizeOf`) at kDrawingBytesPerPixel: a batch of very large images draws
// fewer at once rather than run out of memory; one is always drawn.
//
// What an entry's drawing has to say (a text cut to fit, say) goes with its
// image and is said when the entry's turn comes, as its image is handed on
// to be put in place, so notes come out in entry order however the drawings
// overlap.
#pragma once

#include "engine/Design.h"
#include "cli/BatchEntries.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What a drawing takes while it is made, about, counted from its image's
// pixels: the picture, the masks of the text, its shadow and glow, and the
// scratch of the blurs (measured: the large scene 16 bytes a pixel, rotated
// 20).
inline constexpr std::size_t kDrawingBytesPerPixel = 20;

// A quarter of the machine's memory, and at least 1 GiB: about what one
// drawing of a 16384 x 3000 image takes on its own.
std::size_t BatchMemoryBudget();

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

// What drawing an entry gives.
struct TEntryImage {
    QByteArray Bytes;  // the encoded image, as its file holds it
    QStringList Notes; // each one line, said in the entry's turn
};

// draw(design, entry): the entry's image, `design` being the batch's design
// with the entry's text; it runs on any of the threads.
using TDrawEntry = std::function<TEntryImage(const TDesign& design, const TBatchEntry& entry)>;

// Says a note on standard error as the program's other messages are said.
void SayOnStandardError(const QString& note);

// sizeOf(entry): the size of the entry's image, measured without drawing.
void RenderBatch(const std::vector<const TBatchEntry*>& entries, int jobs, const TDesign& design,
                 const TDrawEntry& draw, const std::function<QSize(const TBatchEntry&)>& sizeOf,
                 const std::function<void(const QString&)>& say = SayOnStandardError);
