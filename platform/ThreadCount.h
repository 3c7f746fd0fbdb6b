// How many threads one render may use.
//
// LETTRIVEX_THREADS=N sets it (1 forces a single thread, which the benchmark
// uses to compare); without it, or with anything but a positive number, the
// machine's count (QThread::idealThreadCount(), at least 1).
#pragma once

int ConfiguredThreadCount();

// Holds the toolkit's own drawing to `count` threads too: it hands the fills
// of large shapes to its global thread pool, which would otherwise use every
// core whatever the count.
void LimitToolkitThreads(int count);
