// Painting parts of one picture that share no pixel on several threads.
//
// The toolkit's painter fills one path at a time on one thread. Parts of a
// picture that touch disjoint pixels (clusters of glyphs whose boxes stand
// apart) can be filled by painters of their own on the same pixels at once,
// each pixel still blended exactly once, so the result is the same as
// painting them one after the other.
//
// PaintPartsAtOnce(painter, parts, paint) calls paint(partPainter, i) once
// for every i in [0, parts): part 0 on the calling thread with `painter`
// itself, the others on free threads of the toolkit's global pool (started
// only when a thread is free at once, else painted on the calling thread
// afterwards, so a painting never waits on a busy pool) with a painter of
// their own over the same image, set up as `painter` is (transform, pen,
// brush, font, render hints, composition mode, opacity). It returns once
// every part is painted, rethrowing what a part threw. When the painter's
// device is not an image, or it clips or maps its view, every part is
// painted with `painter` on the calling thread.
#pragma once

#include <functional>

class QPainter;

void PaintPartsAtOnce(QPainter& painter, int parts, const std::function<void(QPainter& painter, int part)>& paint);
