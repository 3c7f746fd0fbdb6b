// JPEG export through libjpeg (the IJG interface).
//
// WriteJpeg writes a bitmap as a baseline, non-progressive colour JPEG at
// quality 100, without chroma subsampling (coloured text edges stay sharp).
// It writes safely (see SaveFileAtomically) and raises EPlatformError naming
// the file and the reason on failure; an empty bitmap is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"

#include <QString>

void WriteJpeg(const TBitmap& bitmap, const TImageTarget& target);
