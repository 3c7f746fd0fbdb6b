// GIF export through libimagequant (palette) and giflib (file).
//
// WriteGif writes a bitmap as a single-frame GIF whose palette of at most 256
// colours is built from the picture's own colours, every pixel mapped to it
// with Floyd-Steinberg dithering. When transparent, a graphic control
// extension makes the palette index of the bottom-left pixel transparent, so
// every pixel that shares that index shows through (the file is then GIF89a);
// every pixel of exactly the bottom-left pixel's colour gets that index,
// whatever the dithering chose for it.
// It writes safely (see SaveFileAtomically) and raises EPlatformError naming
// the file and the reason on failure; an empty bitmap, or one wider or higher
// than the 65535 pixels a GIF can describe, is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"

#include <QImage>
#include <QString>

#include <vector>

void WriteGif(const TBitmap& bitmap, const TImageTarget& target, bool transparent);

// An animated GIF (GIF89a) of the frames (the engine's 24-bit pixels, all of
// one size), each with a palette of its own made as WriteGif makes one, so a
// frame reads back as the same picture written alone would; each shows for
// its delay in hundredths of a second (1 to 65535). `loop` adds the
// application extension that repeats them for ever; without it they play
// once. Transparent frames key out their bottom-left pixel's index, each
// clearing the one before it.
void WriteGifAnimation(const std::vector<QImage>& frames, const std::vector<int>& delays, bool loop, bool transparent,
                       const TImageTarget& target);
