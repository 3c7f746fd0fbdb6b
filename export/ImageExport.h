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
//   WebP      lossless, or lossy at Quality; with its alpha channel when the
//             picture has one (Render's TRenderKind::Alpha), else opaque
//   SVG, PDF  not from pixels: the design itself (VectorExport.h)
//
// PNG and JPEG say Dpi when it is given.
//
// Failures raise EPlatformError naming the target and the reason; a file is
// replaced only once complete (ImageFormats.h).
#pragma once

#include "export/ImageFormats.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

#include <QImage>

#include <optional>

struct TImageEncoding {
    TImageEncoding(ExportFormat format = ExportFormat::Png, bool colorKeyed = false, TColor backdrop = clBtnFace)
        : Format(format), ColorKeyed(colorKeyed), Backdrop(backdrop)
    {
    }

    ExportFormat Format = ExportFormat::Png;
    // The window's Transparent box: a colour-keyed PNG or GIF.
    bool ColorKeyed = false;
    // The colour a colour-keyed PNG makes transparent: what showed through
    // the transparent design (the preview panel's colour).
    TColor Backdrop = clBtnFace;
    // The print resolution in dots per inch, said by PNG's pHYs chunk and
    // JPEG's JFIF density; none for files as they always were.
    std::optional<int> Dpi;
    // WebP: lossy at this quality (0 to 100); none for lossless.
    std::optional<int> Quality;
    // JPEG: the quality (1 to 100), as the window asks it.
    int JpegQuality = 100;
};

// The engine's 24-bit pixels; not for PngAlpha, which needs an alpha channel.
void ExportBitmap(const TBitmap& picture, const TImageEncoding& encoding, const TImageTarget& target);

// A picture as Render makes it: for PngAlpha with its alpha channel (any
// format; written as non-premultiplied RGBA), for WebP as it is, else its
// 24-bit pixels. Raises std::invalid_argument for SVG and PDF.
void ExportImage(const QImage& picture, const TImageEncoding& encoding, const TImageTarget& target);
