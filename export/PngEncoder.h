// PNG export through libpng.
//
// WritePng writes a bitmap as an 8-bit-per-channel RGB image (colour type 2),
// not interlaced; given a transparent colour it adds a tRNS chunk naming that
// colour, so every pixel of exactly that colour reads back as transparent.
// WritePngWithAlpha writes an image with its own alpha channel (colour type 6).
// Given a resolution in dots per inch, both add a pHYs chunk saying it (in
// pixels per metre, rounded); without one the file has no pHYs chunk.
// Both write safely (see SaveFileAtomically) and raise EPlatformError naming
// the file and the reason on failure; an empty image is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>
#include <QString>

#include <optional>

// transparentColor: 0x00BBGGRR; a system colour is resolved first.
void WritePng(const TBitmap& bitmap, const TImageTarget& target, std::optional<TColor> transparentColor,
              std::optional<int> dpi = std::nullopt);

// image: any format; it is written as non-premultiplied RGBA (for instance
// QImage::Format_ARGB32 as it is).
void WritePngWithAlpha(const QImage& image, const TImageTarget& target, std::optional<int> dpi = std::nullopt);
