// Fork-join for the engine's row kernels.
//
// A fixed pool of threads, started on first use and shared by every render,
// runs one job at a time: the rows 0..count-1 are cut into chunks that the
// calling thread and the pool's threads take in turn, and the call returns
// once every chunk is done. A kernel handed to it writes only its own rows
// (or state of its own), so its result is the same for any number of threads
// and any cut.
//
// The work runs inline on the calling thread when one thread is set, when
// the rows are too few to share, when called from inside a chunk, while
// another thread's job holds the pool, and in a process forked after the
// pool started. An exception thrown by a chunk stops the handing out of
// chunks and is rethrown to the caller once every running chunk has ended.
#pragma once

#include <functional>

// Threads a job may use (the caller's included): ConfiguredThreadCount()
// unless set.
int ParallelThreads();
// Sets the count (0 goes back to ConfiguredThreadCount()); the pool restarts
// with it on its next job. For tests and benchmarks; never during a job.
void SetParallelThreads(int count);
// Which thread runs the current chunk: 0 for the caller, 1..ParallelThreads()-1
// for the pool's own. Kernels use it to pick scratch space of their own.
int ParallelSlot();

// Runs work(begin, end) over the rows [0, count) in chunks of at least
// `minRows` rows (the last may be shorter).
void ParallelRows(int count, int minRows, const std::function<void(int begin, int end)>& work);

// The fewest rows of `width` pixels worth a chunk of their own: about 64 K
// pixels, since waking another thread costs more than a few thousand pixels
// of light work (a preview-sized mask is then worked on one thread).
int RowsWorthSharing(int width);
