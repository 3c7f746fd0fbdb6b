// Painting on one of the toolkit's own pool threads.
//
// The toolkit cuts every large fill of a painter (the glyphs of large text
// above all) into pieces for its global thread pool, unless the painting
// thread is one of that pool's: each piece costs a wake-up and a wait, and
// for text those cost more than the pieces save (a new 200-point line took
// a third longer, a small one more than twice as long). Painting from a pool
// thread keeps every fill on that thread, with the same pixels.
//
// RunOnToolkitThread(paint) runs `paint` on a pool thread and returns when
// it is done, rethrowing what it threw; called from a pool thread, it runs
// `paint` there at once, so a painting inside a painting never waits on
// itself.
#pragma once

#include <functional>

void RunOnToolkitThread(const std::function<void()>& paint);
