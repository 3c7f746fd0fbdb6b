// JPEG export through libjpeg (the IJG interface).
//
// WriteJpeg writes a bitmap as a baseline, non-progressive colour JPEG at
// quality 100 (or the quality given, 1 to 100, clamped), without chroma
// subsampling (coloured text edges stay sharp).
// Its JFIF header says the resolution when given one (dots per inch);
// without one it says only square pixels (density unit 0, 1:1), libjpeg's
// default. It writes safely (see SaveFileAtomically) and raises EPlatformError naming
// the file and the reason on failure; an empty bitmap is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"

#include <QString>

#include <optional>

inline constexpr int kJpegQualityMax = 100;
void WriteJpeg(const TBitmap& bitmap, const TImageTarget& target, std::optional<int> dpi = std::nullopt,
               int quality = kJpegQualityMax);
