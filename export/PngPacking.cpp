#include "export/PngPacking.h"

#include "export/RunLengthDeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// libdeflate's level for Filtered rows. 6: with the filters, a little
// smaller than zlib's default level over the same filtered rows (what most
// encoders write), and three times as fast. On mostly empty pictures (rows
// that run-length packing alone would make under kNearlyEmpty of their
// bytes) the time goes to stepping over runs, and 5 packs them as small as 6
// a fifth faster. On other pictures 5 is faster too, but leaves some of them
// (a few badges, gradients) larger than zlib's default output.
constexpr int kFilteredLevel = 6;
constexpr int kQuickLevel = 5;
constexpr double kNearlyEmpty = 0.02;

// Images up to this many bytes of pixels are always Filtered: a trial of a
// few of their rows would tell nothing.
constexpr std::int64_t kSmallImageBytes = 16 * 1024;
// Below this many bytes of pixels a trial takes 32 rows, however few the
// image has: on a preview-sized picture that is a quarter of it.
constexpr std::int64_t kFewRowsImageBytes = 1024 * 1024;
// Filtered holds the whole image twice more (filtered, then packed), as
// libdeflate packs whole buffers; beyond this many bytes of pixels the
// rows stream (RunLength) and the memory stays small.
constexpr std::int64_t kLargestFilteredBytes = 8 * 1024 * 1024;
// Filtered rows whose run-length estimate is at most this share of that of
// the plain rows are packed Filtered without a trial. Deflate's matching
// shrinks clean rows far below their estimate, but packs noise a few per
// cent larger than run-length matching does: the margin covers that.
constexpr double kFilteredSurely = 0.97;

// PNG's filter types; Average (3) is not used.
enum TFilter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

struct TCompressorRelease {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// One compressor a thread and level, kept: making one costs more than
// packing a small image.
libdeflate_compressor* Compressor(int level)
{
    thread_local std::unique_ptr<libdeflate_compressor, TCompressorRelease> compressors[13];
    auto& compressor = compressors[std::clamp(level, 1, 12)];
    if (!compressor)
        compressor.reset(libdeflate_alloc_compressor(std::clamp(level, 1, 12)));
    if (!compressor)
        throw std::bad_alloc();
    return compressor.get();
}

// The magnitude of a residual taken as a signed byte.
inline unsigned Magnitude(std::uint8_t v) { return v < 128 ? v : 256u - v; }

// The distances from p = a + b - c written out, so the loop vectorises.
inline std::uint8_t PaethPredictor(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return std::uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Bytes [start, end) of row `row` filtered with `filter` against `above`
// (zeros for the first row), as the PNG format defines the
// filters; start is at least bpp, the row's first pixel having no left one.
// Returns the sum of the residuals' magnitudes. Built for the wider vector
// units too, picked when the program starts.
[[gnu::target_clones("avx2", "default")]] unsigned FilterSpan(TFilter filter, const std::uint8_t* __restrict row,
                                                              const std::uint8_t* __restrict above, int start,
                                                              int end, int bpp, std::uint8_t* __restrict out)
{
    // Each residual is summed as it is made, in one pass over the span.
    unsigned sum = 0;
    switch (filter) {
    case kNone:
        for (int i = start; i < end; ++i) {
            out[i] = row[i];
            sum += Magnitude(row[i]);
        }
        break;
    case kSub:
        for (int i = start; i < end; ++i) {
            const std::uint8_t residual = std::uint8_t(row[i] - row[i - bpp]);
            out[i] = residual;
            sum += Magnitude(residual);
        }
        break;
    case kUp:
        for (int i = start; i < end; ++i) {
            const std::uint8_t residual = std::uint8_t(row[i] - above[i]);
            out[i] = residual;
            sum += Magnitude(residual);
        }
        break;
    case kPaeth:
        for (int i = start; i < end; ++i) {
            const std::uint8_t residual = std::uint8_t(row[i] - PaethPredictor(row[i - bpp], above[i], above[i - bpp]));
            out[i] = residual;
            sum += Magnitude(residual);
        }
        break;
    }
    return sum;
}

// The row filtered with `filter` into out, or only as far as its sum reaches
// `limit` (a filter already found does as well): returns the sum so far.
unsigned FilterRow(TFilter filter, const std::uint8_t* row, const std::uint8_t* above, int size, int bpp,
                   std::uint8_t* out, unsigned limit)
{
    // The first pixel: its left neighbour counts as zero.
    unsigned sum = 0;
    for (int i = 0; i < std::min(bpp, size); ++i) {
        const std::uint8_t left = 0, up = above[i];
        const std::uint8_t predicted = filter == kSub     ? left
                                       : filter == kUp    ? up
                                       : filter == kPaeth ? up // Paeth of (0, up, 0)
                                                          : 0;
        out[i] = std::uint8_t(row[i] - predicted);
        sum += Magnitude(out[i]);
    }
    // In spans, so a filter that cannot win stops early.
    constexpr int kSpan = 512;
    for (int start = bpp; start < size && sum < limit; start += kSpan)
        sum += FilterSpan(filter, row, above, start, std::min(size, start + kSpan), bpp, out);
    return sum;
}

// Appends the filter byte and the filtered row with the smallest residuals.
// Up goes first: on clean pictures most rows repeat the one above, and a
// sum of zero cannot be bettered; then Paeth, the most frequent winner on
// text and shadows, so the others stop early. Average is not tried: it
// seldom wins, and its rows packed no smaller. candidate: 2 x size bytes of
// scratch.
void AppendBestFiltered(const std::uint8_t* row, const std::uint8_t* above, int size, int bpp,
                        std::uint8_t* candidate, std::vector<std::uint8_t>& out)
{
    // A row the same as the one above (flat grounds) is all zeros under Up,
    // found by comparing alone.
    if (std::memcmp(row, above, size_t(size)) == 0) {
        out.push_back(kUp);
        out.insert(out.end(), size_t(size), 0);
        return;
    }
    std::uint8_t* best = candidate;
    std::uint8_t* trial = candidate + size;
    TFilter bestFilter = kUp;
    unsigned bestSum = FilterRow(kUp, row, above, size, bpp, best, ~0u);
    for (TFilter filter : {kPaeth, kSub, kNone}) {
        if (bestSum == 0)
            break;
        const unsigned sum = FilterRow(filter, row, above, size, bpp, trial, bestSum);
        if (sum < bestSum) {
            bestSum = sum;
            bestFilter = filter;
            std::swap(best, trial);
        }
    }
    out.push_back(bestFilter);
    out.insert(out.end(), best, best + size);
}

// Reads the rows `rows` lists, each with the row above it, into both packings'
// uncompressed form: unfiltered (filter byte 0) and best-filtered.
struct TRowBytes {
    std::vector<std::uint8_t> Plain;
    std::vector<std::uint8_t> Filtered;
};

TRowBytes SampleRows(const TPngRowSource& source, const std::vector<int>& rows)
{
    const int size = source.Width * source.BytesPerPixel;
    std::vector<std::uint8_t> buffers(size_t(size) * 4);
    std::uint8_t* rowBuffer = buffers.data();
    std::uint8_t* aboveBuffer = rowBuffer + size;
    std::uint8_t* candidate = aboveBuffer + size;
    const std::vector<std::uint8_t> zeros(size_t(size), 0);
    TRowBytes bytes;
    bytes.Plain.reserve(rows.size() * size_t(size + 1));
    bytes.Filtered.reserve(rows.size() * size_t(size + 1));
    for (int y : rows) {
        const std::uint8_t* above = y > 0 ? source.Read(source.Source, y - 1, aboveBuffer) : zeros.data();
        // The row above may sit in aboveBuffer: the row goes to the other buffer.
        const std::uint8_t* row = source.Read(source.Source, y, rowBuffer);
        bytes.Plain.push_back(kNone);
        bytes.Plain.insert(bytes.Plain.end(), row, row + size);
        AppendBestFiltered(row, above, size, source.BytesPerPixel, candidate, bytes.Filtered);
    }
    return bytes;
}

// About the bytes of data packed as RunLength packs rows: a byte repeated
// three times or more after its first is one match at distance 1, every
// other byte a literal, each symbol
// costing what its frequency says (at least a bit), as a Huffman code would.
// Within a few per cent of the packed size, for no compressing at all.
double RunLengthEstimate(const std::vector<std::uint8_t>& data)
{
    std::array<std::uint32_t, 286> counts{};
    double extra = 0; // length extra bits and the one-bit distance code
    const size_t size = data.size();
    if (size == 0)
        return 0;
    ++counts[data[0]];
    for (size_t i = 1; i < size;) {
        const std::uint8_t previous = data[i - 1];
        // Most bytes of a picture that does not repeat end here.
        if (data[i] != previous || i + 3 > size || data[i + 1] != previous || data[i + 2] != previous) {
            ++counts[data[i]];
            ++i;
            continue;
        }
        const size_t run = 3 + RepeatLength(data.data() + i + 3, std::min<size_t>(255, size - i - 3), previous);
        int extraBits = 0;
        ++counts[size_t(DeflateLengthSymbol(int(run), extraBits))];
        extra += extraBits + 1;
        i += run;
    }
    double symbols = 0;
    for (std::uint32_t count : counts)
        symbols += count;
    double bits = extra;
    for (std::uint32_t count : counts)
        if (count)
            bits += count * std::max(1.0, std::log2(symbols / count));
    return bits / 8;
}

// Bytes of `data` packed as RunLength packs rows.
size_t RunLengthSize(const std::vector<std::uint8_t>& data)
{
    TRunLengthDeflater deflater;
    deflater.Write(data.data(), data.size());
    deflater.Finish();
    return deflater.Output().size();
}

size_t FilteredSize(const std::vector<std::uint8_t>& data, int level)
{
    libdeflate_compressor* compressor = Compressor(level);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(compressor, data.size()));
    return libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size());
}

// The rows a trial looks at: about one row in 32, at least 4 and at most 32
// rows, spread evenly, a few per cent of the work of packing the image. A
// small image gets the most rows, so a few flat rows cannot decide it.
std::vector<int> SampleRowNumbers(const TPngRowSource& source, std::int64_t pixelBytes)
{
    const int samples = pixelBytes < kFewRowsImageBytes ? std::min(source.Height, 32)
                                                        : std::min(source.Height, std::clamp(source.Height / 32, 4, 32));
    std::vector<int> rows;
    for (int i = 0; i < samples; ++i)
        rows.push_back(int((std::int64_t(i) * 2 + 1) * source.Height / (2 * samples)));
    return rows;
}

// The packing of an image from its sampled rows both ways.
TPngPackingChoice ChooseFromSamples(TRowBytes& bytes)
{
    const double filteredEstimate = RunLengthEstimate(bytes.Filtered);
    const int level = filteredEstimate < kNearlyEmpty * double(bytes.Filtered.size()) ? kQuickLevel : kFilteredLevel;
    // Filtered rows that run-length packing alone would make smaller settle
    // it. Only where the filters gain little or nothing (noise) are the rows
    // packed both ways.
    if (filteredEstimate <= kFilteredSurely * RunLengthEstimate(bytes.Plain))
        return {TPngPacking::Filtered, level};
    const size_t runLength = RunLengthSize(bytes.Plain);
    const size_t filtered = FilteredSize(bytes.Filtered, level);
    if (runLength < filtered)
        return {TPngPacking::RunLength, 0};
    return {TPngPacking::Filtered, level};
}

// Every row, best-filtered, as the zlib stream's uncompressed bytes. The rows
// `samples` lists (ascending) are also appended to `plain` unfiltered, when
// it is given.
std::vector<std::uint8_t> FilterRows(const TPngRowSource& source, const std::vector<int>& samples = {},
                                     std::vector<std::uint8_t>* plain = nullptr)
{
    const int size = source.Width * source.BytesPerPixel;
    std::vector<std::uint8_t> buffers(size_t(size) * 4);
    std::uint8_t* buffer[2] = {buffers.data(), buffers.data() + size};
    std::uint8_t* candidate = buffers.data() + 2 * size;
    const std::vector<std::uint8_t> zeros(size_t(size), 0);
    std::vector<std::uint8_t> filtered;
    filtered.reserve(size_t(source.Height) * size_t(size + 1));
    const std::uint8_t* above = zeros.data();
    auto sample = samples.begin();
    for (int y = 0; y < source.Height; ++y) {
        // Alternate buffers, so the row above stays whole while this one is read.
        const std::uint8_t* row = source.Read(source.Source, y, buffer[y & 1]);
        AppendBestFiltered(row, above, size, source.BytesPerPixel, candidate, filtered);
        if (plain && sample != samples.end() && *sample == y) {
            plain->push_back(kNone);
            plain->insert(plain->end(), row, row + size);
            ++sample;
        }
        above = row;
    }
    return filtered;
}

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& filtered, int level)
{
    libdeflate_compressor* compressor = Compressor(level);
    std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor, filtered.size()));
    const size_t packedSize =
        libdeflate_zlib_compress(compressor, filtered.data(), filtered.size(), packed.data(), packed.size());
    if (packedSize == 0) // the bound is a bound: this is only out of memory in another form
        throw std::bad_alloc();
    packed.resize(packedSize);
    return packed;
}

} // namespace

TPngPackingChoice ChoosePngPacking(const TPngRowSource& source)
{
    const std::int64_t pixelBytes = std::int64_t(source.Width) * source.Height * source.BytesPerPixel;
    if (pixelBytes > kLargestFilteredBytes)
        return {TPngPacking::RunLength, 0};
    // A noisy picture at the preview's size still packs smaller by RunLength,
    // so only the tiniest skip the sampling.
    if (pixelBytes < kSmallImageBytes)
        return {TPngPacking::Filtered, kFilteredLevel};
    TRowBytes bytes = SampleRows(source, SampleRowNumbers(source, pixelBytes));
    return ChooseFromSamples(bytes);
}

std::vector<std::uint8_t> PackFilteredRows(const TPngRowSource& source, int level)
{
    return Compress(FilterRows(source), level);
}

TPngPackedRows PackPngRows(const TPngRowSource& source)
{
    const std::int64_t pixelBytes = std::int64_t(source.Width) * source.Height * source.BytesPerPixel;
    if (pixelBytes < kSmallImageBytes || pixelBytes >= kFewRowsImageBytes) {
        const TPngPackingChoice choice = ChoosePngPacking(source);
        if (choice.Packing == TPngPacking::RunLength)
            return {TPngPacking::RunLength, {}};
        return {TPngPacking::Filtered, PackFilteredRows(source, choice.Level)};
    }
    // Small enough to filter whole before choosing: the samples' filtered
    // rows are then taken from it instead of being filtered twice, and
    // only their plain rows are kept aside.
    const std::vector<int> samples = SampleRowNumbers(source, pixelBytes);
    TRowBytes bytes;
    const std::vector<std::uint8_t> filtered = FilterRows(source, samples, &bytes.Plain);
    const size_t rowBytes = size_t(source.Width) * size_t(source.BytesPerPixel) + 1;
    bytes.Filtered.reserve(samples.size() * rowBytes);
    for (int y : samples)
        bytes.Filtered.insert(bytes.Filtered.end(), filtered.begin() + std::ptrdiff_t(size_t(y) * rowBytes),
                              filtered.begin() + std::ptrdiff_t(size_t(y + 1) * rowBytes));
    const TPngPackingChoice choice = ChooseFromSamples(bytes);
    if (choice.Packing == TPngPacking::RunLength)
        return {TPngPacking::RunLength, {}};
    return {TPngPacking::Filtered, Compress(filtered, choice.Level)};
}
