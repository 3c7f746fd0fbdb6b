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

#include <QString>

void WriteGif(const TBitmap& bitmap, const TImageTarget& target, bool transparent);
