// How a PNG image's rows are packed into its compressed data, chosen per
// image.
//
// Two packings, each the better one on a kind of picture:
// - RunLength: unfiltered rows through run-length matching only
//   (RunLengthDeflate.h), as they are read. On noisy pictures (the noise
//   effect, spray) no filter or search finds much, and this is the fastest
//   and the smallest.
// - Filtered: each row with the PNG filter that leaves the smallest residuals
//   (the sum of their magnitudes, as most encoders choose; None, Sub, Up and
//   Paeth are tried), the whole image compressed at once by libdeflate. On
//   clean pictures (flat fills, gradients, shadows) this is less than half
//   the size of RunLength.
// ChoosePngPacking estimates from a few rows spread over the image what
// run-length matching would make of them filtered and unfiltered: where the
// filters gain clearly it takes Filtered, else it compresses those rows both
// ways and takes the smaller. Tiny images are always Filtered, those over 8 MiB
// of pixels always RunLength, which streams: Filtered holds the whole image
// twice more while it packs.
//
// Pixels are never changed: both packings decode to the same rows.
#pragma once

#include <cstdint>
#include <vector>

// A picture's rows as an encoder reads them: `Read` returns row `row` (from
// the top, Width x BytesPerPixel bytes in PNG order), converted into `buffer`
// (at least that large) when the source needs it, else straight from the source.
struct TPngRowSource {
    int Width = 0;
    int Height = 0;
    int BytesPerPixel = 3; // 3 (RGB) or 4 (RGBA)
    const void* Source = nullptr;
    const std::uint8_t* (*Read)(const void* source, int row, std::uint8_t* buffer) = nullptr;
};

enum class TPngPacking { RunLength, Filtered };

struct TPngPackingChoice {
    TPngPacking Packing = TPngPacking::Filtered;
    int Level = 6; // Filtered: how hard the compressor searches, 1 to 12
};

TPngPackingChoice ChoosePngPacking(const TPngRowSource& rows);

// The zlib stream (the IDAT chunks' data) of every row, each filtered as
// Filtered says, compressed at `level`. Raises std::bad_alloc when memory
// runs out.
std::vector<std::uint8_t> PackFilteredRows(const TPngRowSource& rows, int level = 6);

// The packing ChoosePngPacking picks and, for Filtered, PackFilteredRows'
// stream; pictures under 1 MiB of pixels are filtered once for both.
struct TPngPackedRows {
    TPngPacking Packing = TPngPacking::Filtered;
    std::vector<std::uint8_t> Data; // Filtered: the IDAT chunks' data
};

TPngPackedRows PackPngRows(const TPngRowSource& rows);
