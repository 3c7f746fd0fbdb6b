// A rendered picture into the encoder of its format, to a file or to memory:
// the window's export, lettrivex-render and the render service's workers all
// encode through here, so a design gives the same bytes whichever writes it.
//
// By format:
//   PNG       RGB; with ColorKeyed a tRNS chunk makes Backdrop's colour transparent
//   JPEG      quality 100 (or JpegQuality); ColorKeyed plays no part
//   GIF       256 colours; with ColorKeyed the bottom-left pixel's index is transparent
//   BMP       24-bit; ColorKeyed plays no part
//   PngAlpha  RGBA: the picture's own alpha channel (Render's TRenderKind::Alpha)
//
// Failures raise EPlatformError naming the target and the reason; a file is
// replaced only once complete (ImageFormats.h).
#pragma once

#include "export/ImageFormats.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>

struct TImageEncoding {
    ExportFormat Format = ExportFormat::Png;
    // The window's Transparent box: a colour-keyed PNG or GIF.
    bool ColorKeyed = false;
    // The colour a colour-keyed PNG makes transparent: what showed through
    // the transparent design (the preview panel's colour).
    TColor Backdrop = clBtnFace;
    // 1 to 100.
    int JpegQuality = 100;
};

// The engine's 24-bit pixels; not for PngAlpha, which needs an alpha channel.
void ExportBitmap(const TBitmap& picture, const TImageEncoding& encoding, const TImageTarget& target);

// A picture as Render makes it: for PngAlpha with its alpha channel (any
// format; written as non-premultiplied RGBA), else its 24-bit pixels.
void ExportImage(const QImage& picture, const TImageEncoding& encoding, const TImageTarget& target);
