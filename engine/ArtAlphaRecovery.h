// A picture with a true alpha channel: the text and its shadow without any
// background, every anti-aliased edge, blurred shadow and translucent fill
// carrying its real coverage.
//
// The engine blends into 24-bit pixels and keeps no coverage of its own, so
// the coverage is recovered from two renders of the same picture by a
// transparent label, one over black and one over white, with the same random
// draws (spray and noise). Per channel, with b and w the two values, the
// backdrop shows through by (w - b) / 255, so
//
//   alpha  = 255 - (w - b)
//   colour = b * 255 / alpha      (b is the colour already weighted by alpha)
//
// The engine blends all channels of a pixel with one weight but rounds each
// on its own, so the channels' estimates can differ by a level: alpha is their
// mean, and a channel's colour is placed half-way between matching the render
// over black and matching the one over white. Where the backdrop does not show
// at all (alpha 255) the colour is the rendered one, exactly.
//
// Accuracy: the engine rounds down in every blend, and blends text over
// shadow, so what it draws over a backdrop is not exactly linear in the
// backdrop. Composited over any colour, the result matches a render over that
// colour within 1 level per channel except for about 1 in 10,000 channel
// values, which are off by 2.
#pragma once

#include "platform/Graphics.h"

#include <QImage>

// The colour and coverage of each pixel from a picture drawn over black and
// the same picture drawn over white (equal sizes, pf24bit). The result is
// QImage::Format_ARGB32 (not premultiplied); fully transparent pixels are 0.
// Raises EPlatformError when the two sizes differ.
QImage RecoverAlpha(const TBitmap& overBlack, const TBitmap& overWhite);
