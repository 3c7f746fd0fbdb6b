// A batch's images, drawn side by side, written in order.
#include "cli/BatchRender.h"

#include "engine/ArtParallel.h"
#include "platform/ThreadCount.h"
#include "cli/BatchFileWriter.h"
#include "cli/InOrderJobs.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

int BatchJobs(std::optional<int> jobs, std::size_t entryCount)
{
    // A count below 1 is raised to 1, and an empty batch still gives 1; 8 wanted threads for 3
    // entries give 3.
    const int wanted = std::max(jobs ? *jobs : ConfiguredThreadCount(), 1);
    return int(std::min<std::size_t>(std::size_t(wanted), std::max<std::size_t>(entryCount, 1)));
}

TOneThreadPerDrawing::TOneThreadPerDrawing(int jobs)
    : FShared(jobs > 1)
{
    // With a single job the setting is left alone, so that one drawing may still use several
    // threads; FShared makes the destructor undo only what was done here.
    if (FShared)
        SetParallelThreads(1);
}

TOneThreadPerDrawing::~TOneThreadPerDrawing()
{
    if (FShared)
        SetParallelThreads(0);
}

std::size_t BatchMemoryBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 for what it cannot tell; memory is then 0 and the 1 GiB floor applies. A
    // machine with 16 GiB gets 4 GiB.
    const std::size_t memory = pages > 0 && pageSize > 0 ? std::size_t(pages) * std::size_t(pageSize) : 0;
    return std::max(memory / 4, std::size_t(1) << 30);
}

void SayOnStandardError(const QString& note)
{
    // One line, whatever the note holds, as every message of the program.
    std::fprintf(stderr, "lettrivex-render: %s\n", note.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
}

void RenderBatch(const std::vector<const TBatchEntry*>& entries, int jobs, const TDesign& design,
                 const TDrawEntry& draw, const std::function<QSize(const TBatchEntry&)>& sizeOf,
                 const std::function<void(const QString&)>& say)
{
    // Only while drawings overlap is their memory worth measuring.
    std::function<std::size_t(std::size_t)> memory;
    if (jobs > 1)
        memory = [&](std::size_t k) {
            const QSize size = sizeOf(*entries[k]);
            // Widened before multiplying, since 16384 x 16384 x 20 is 5368709120 and would
            // overflow an int; a negative side counts as 0.
            return std::size_t(std::max(size.width(), 0)) * std::size_t(std::max(size.height(), 0)) *
                   kDrawingBytesPerPixel;
        };
    TBatchFileWriter writer;
    try {
        RunInOrder<TEntryImage>(
            entries.size(), jobs,
            [&](std::size_t k) {
                // A copy for each entry, because several threads read the shared design at once.
                TDesign entryDesign = design;
                entryDesign.Text = entries[k]->Text;
                return draw(entryDesign, *entries[k]);
            },
            [&](std::size_t k, TEntryImage& image) {
                // Runs on the calling thread in entry order, so neither say nor writer is entered
                // by two threads.
                for (const QString& note : image.Notes)
                    say(note);
                writer.Place(entries[k]->Output, std::move(image.Bytes));
            },
            memory, BatchMemoryBudget());
    } catch (...) {
        // An earlier image's failure to reach its place is the first.
        writer.ThrowEarlierFailure();
        // Reached only when the writer had no earlier failure to throw instead.
        throw;
    }
    writer.Finish();
}
