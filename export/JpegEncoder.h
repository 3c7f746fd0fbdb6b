// JPEG export through libjpeg (the IJG interface).
//
// WriteJpeg writes a bitmap as a baseline, non-progressive colour JPEG at
// quality 100 (or the quality given, 1 to 100, clamped), without chroma
// subsampling (coloured text edges stay sharp).
// It writes safely (see SaveFileAtomically) and raises EPlatformError naming
// the file and the reason on failure; an empty bitmap is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"

#include <QString>

inline constexpr int kJpegQualityMax = 100;
void WriteJpeg(const TBitmap& bitmap, const TImageTarget& target, int quality = kJpegQualityMax);
