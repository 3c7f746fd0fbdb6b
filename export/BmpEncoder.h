// BMP export, written directly: a 14-byte file header, a 40-byte information
// header (BITMAPINFOHEADER) and 24-bit pixel rows, bottom-up, in blue, green,
// red order, each padded with zeros to a multiple of 4 bytes; every field
// little-endian, 2835 pixels per metre (72 dpi), no compression.
// It writes safely (see SaveFileAtomically) and raises EPlatformError naming
// the file and the reason on failure; an empty bitmap, or one too large for
// the format's 32-bit sizes, is refused.
#pragma once

#include "export/ImageFormats.h" // TImageTarget
#include "platform/Graphics.h"

#include <QString>

void WriteBmp(const TBitmap& bitmap, const TImageTarget& target);
