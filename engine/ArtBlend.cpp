#include "engine/ArtBlend.h"

#include "engine/ArtFontBase.h"
#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"
#include "engine/ArtMask.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

TArtBlend::TArtBlend(TArtFont* owner)
    : FPattern(std::make_unique<TBitmap>())
    , FWork(std::make_unique<TBitmap>())
    , FArtFont(owner)
{
    FPattern->SetPixelFormat(pf24bit);
    FWork->SetPixelFormat(pf24bit);
}

TArtBlend::~TArtBlend()
{
    FPattern.reset();
    FWork.reset();
}

void TArtBlend::Assign(const TPersistent* source)
{
    if (const auto* blend = dynamic_cast<const TArtBlend*>(source)) {
        FPattern->Assign(blend->FPattern.get());
        return;
    }
    TPersistent::Assign(source);
}

namespace {
// Blends bytes: every byte has its own weight. d + ((s - d) * w >> 8), the
// shift rounding toward minus infinity, is (d * (256 - w) + s * w) >> 8,
// which never leaves 16 bits; so, without branches, many bytes are blended
// at once. Only a weight of 255 needs its own case (copying s).
ART_WIDE_LOOP void BlendBytes(std::uint8_t* __restrict work, const std::uint8_t* __restrict weights,
                const std::uint8_t* __restrict source, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t w = weights[i];
        const std::uint16_t d = work[i];
        const std::uint16_t s = source[i];
        const auto blended = static_cast<std::uint16_t>(
            static_cast<std::uint16_t>(static_cast<std::uint16_t>(d * static_cast<std::uint16_t>(256 - w)) +
                                       static_cast<std::uint16_t>(s * w)) >>
            8);
        work[i] = static_cast<std::uint8_t>(w == 255 ? s : blended);
    }
}

// Each pixel's weight, (coverage * scale) >> 8.
ART_WIDE_LOOP void ScaleWeights(const std::uint8_t* __restrict coverage, std::uint8_t* __restrict weights, int width,
                                unsigned scale)
{
    for (int c = 0; c < width; ++c)
        weights[c] = static_cast<std::uint8_t>((unsigned(coverage[c]) * scale) >> 8);
}

// Each pixel's weight once for each of its three bytes.
ART_WIDE_LOOP void TripleWeights(const std::uint8_t* __restrict weights, std::uint8_t* __restrict bytes, int width)
{
    for (int c = 0; c < width; ++c) {
        bytes[3 * c] = weights[c];
        bytes[3 * c + 1] = weights[c];
        bytes[3 * c + 2] = weights[c];
    }
}

// Scratch rows of one thread: the weights of a row, byte by byte, and a
// solid colour laid out as a row of pixels.
struct BlendScratch {
    std::vector<std::uint8_t> PixelWeights;
    std::vector<std::uint8_t> Weights;
    std::vector<std::uint8_t> Colour;
    std::uint8_t ColourOf[3] = {};

    const std::uint8_t* WeightsOf(const std::uint8_t* coverage, int width, unsigned scale)
    {
        Weights.resize(std::max(Weights.size(), 3 * std::size_t(width)));
        // At full alpha each weight is its coverage.
        if (scale == 256) {
            TripleWeights(coverage, Weights.data(), width);
            return Weights.data();
        }
        PixelWeights.resize(std::max(PixelWeights.size(), std::size_t(width)));
        ScaleWeights(coverage, PixelWeights.data(), width, scale);
        TripleWeights(PixelWeights.data(), Weights.data(), width);
        return Weights.data();
    }

    const std::uint8_t* RowOf(const std::uint8_t* pixel, int width)
    {
        const std::size_t bytes = 3 * std::size_t(width);
        if (std::memcmp(ColourOf, pixel, 3) != 0)
            Colour.clear();
        std::memcpy(ColourOf, pixel, 3);
        if (Colour.size() < bytes) {
            std::size_t filled = Colour.size();
            Colour.resize(bytes);
            for (; filled < bytes; filled += 3)
                std::memcpy(Colour.data() + filled, pixel, 3);
        }
        return Colour.data();
    }
};
} // namespace

namespace {
// Whether a block of 32 coverage bytes is all full, or all empty.
bool FullBlock(const std::uint8_t* coverage)
{
    std::uint64_t words[4];
    std::memcpy(words, coverage, sizeof words);
    return (words[0] & words[1] & words[2] & words[3]) == ~std::uint64_t(0);
}

bool EmptyBlock(const std::uint8_t* coverage)
{
    std::uint64_t words[4];
    std::memcpy(words, coverage, sizeof words);
    return (words[0] | words[1] | words[2] | words[3]) == 0;
}
} // namespace

void BlendRow(std::uint8_t* work, const std::uint8_t* coverage, const std::uint8_t* source, int sourceStep,
              int width, unsigned scale)
{
    if (width <= 0)
        return;
    thread_local BlendScratch scratch;
    const std::uint8_t* pixels = sourceStep == 0 ? scratch.RowOf(source, width) : source;
    // At full alpha a full pixel's weight is 255, which copies the source:
    // blocks of 32 full pixels (the inside of a stroke or of bold letters)
    // are copied. An empty pixel's weight is 0, which keeps what is there:
    // blocks of 32 empty pixels (between letters, round a layer that covers
    // little) are left alone. The rest is blended.
    constexpr int Block = 32;
    int blendFrom = 0;
    const auto blend = [&](int end) {
        if (end > blendFrom) {
            const std::uint8_t* weights = scratch.WeightsOf(coverage + blendFrom, end - blendFrom, scale);
            BlendBytes(work + 3 * std::size_t(blendFrom), weights, pixels + 3 * std::size_t(blendFrom),
                       3 * std::size_t(end - blendFrom));
        }
    };
    for (int x = 0; x + Block <= width; x += Block) {
        const bool full = scale == 256 && FullBlock(coverage + x);
        if (!full && !EmptyBlock(coverage + x))
            continue;
        const auto same = full ? FullBlock : EmptyBlock;
        int end = x + Block;
        while (end + Block <= width && same(coverage + end))
            end += Block;
        blend(x);
        if (full)
            std::memcpy(work + 3 * std::size_t(x), pixels + 3 * std::size_t(x), 3 * std::size_t(end - x));
        blendFrom = end;
        x = end - Block;
    }
    blend(width);
}

namespace {
// Calls blend(from, count) for the stretches of a row of n pixels, starting
// at (canvasX, canvasY), that `hiding` leaves visible. Only whole blocks of
// 32 hidden pixels are skipped: a shorter run costs less to blend than to
// step round.
template <class BlendStretch>
void ForVisibleStretches(const THidingLayer* hiding, int canvasX, int canvasY, int n, BlendStretch&& blend)
{
    constexpr int Block = 32;
    const std::int64_t hidingRow = std::int64_t(canvasY) - (hiding ? hiding->Y : 0);
    if (!hiding || !hiding->Mask || hidingRow < 0 || hidingRow >= hiding->Mask->Height()) {
        blend(0, n);
        return;
    }
    const std::uint8_t* cover = hiding->Mask->ScanLine(int(hidingRow));
    // Pixel i of the row lies over the hiding mask's column offset + i.
    const std::int64_t offset = std::int64_t(canvasX) - hiding->X;
    const int lo = int(std::clamp<std::int64_t>(-offset, 0, n));
    const int hi = int(std::clamp<std::int64_t>(std::int64_t(hiding->Mask->Width()) - offset, lo, n));
    int visibleFrom = 0;
    int i = lo;
    while (i + Block <= hi) {
        if (!FullBlock(cover + offset + i)) {
            i += Block;
            continue;
        }
        int end = i + Block;
        while (end + Block <= hi && FullBlock(cover + offset + end))
            end += Block;
        if (i > visibleFrom)
            blend(visibleFrom, i - visibleFrom);
        visibleFrom = end;
        i = end;
    }
    if (n > visibleFrom)
        blend(visibleFrom, n - visibleFrom);
}
} // namespace

template <class BlendRows>
void TArtBlend::Blend(int x, int y, const TArtMask& mask, BlendRows&& blendRows)
{
    const int width = mask.Width();
    const int height = mask.Height();
    TCanvas& destination = *FArtFont->Canvas();
    QImage* target = destination.Target();
    if (target && !target->isNull() && target->format() == QImage::Format_BGR888) {
        BlendInPlace(x, y, mask, destination, blendRows);
        return;
    }
    FWork->SetSize(width, height);
    TCanvas& work = FWork->Canvas();
    work.Brush() = destination.Brush();
    if (destination.Brush().Style == bsSolid)
        work.FillRect(Rect(0, 0, width, height));
    else
        BitBlt(work, 0, 0, width, height, destination, x, y);
    // Pixels without coverage keep what the work holds: only each row's ink is blended.
    const std::vector<InkSpan>& rowsInk = mask.Ink();
    for (int r = 0; r < height && std::size_t(r) < rowsInk.size(); ++r) {
        const InkSpan ink = rowsInk[std::size_t(r)];
        if (!ink.Empty())
            blendRows(FWork->ScanLine(r) + 3 * std::size_t(ink.First), mask.ScanLine(r) + ink.First, r, ink);
    }
    BitBlt(destination, x, y, width, height, work, 0, 0);
}

// The same as blending on a copy and copying it back, without the two copies:
// only the part of the layer that lies on the destination is worked, straight
// on its rows (a copy back would clip the rest away). A solid brush first
// fills that part, as it would the copy. forRows(first, end, visit) calls
// visit(r, ink, coverage) for the layer's rows first..end-1 (coverage: row r).
template <class ForRows, class BlendRows>
void TArtBlend::BlendRowsInPlace(int x, int y, int width, int height, TCanvas& destination, ForRows&& forRows,
                                 BlendRows&& blendRows)
{
    QImage& target = *destination.Target();
    const std::int64_t left = std::max<std::int64_t>(0, -std::int64_t(x));
    const std::int64_t top = std::max<std::int64_t>(0, -std::int64_t(y));
    const std::int64_t right = std::min<std::int64_t>(width, std::int64_t(target.width()) - x);
    const std::int64_t bottom = std::min<std::int64_t>(height, std::int64_t(target.height()) - y);
    if (left >= right || top >= bottom)
        return;
    if (destination.Brush().Style == bsSolid)
        destination.FillRect(Rect(int(x + left), int(y + top), int(x + right), int(y + bottom)));
    // Rows are independent: each thread blends its own. The surface is
    // detached here, once, not by each thread asking for a row.
    std::uint8_t* const bits = target.bits();
    const std::size_t stride = std::size_t(target.bytesPerLine());
    ParallelRows(int(bottom - top), RowsWorthSharing(int(right - left)), [&](int first, int end) {
        forRows(int(top) + first, int(top) + end, [&](int r, InkSpan ink, const std::uint8_t* coverage) {
            const InkSpan seen{int(std::max<std::int64_t>(ink.First, left)),
                               int(std::min<std::int64_t>(ink.Last, right - 1))};
            if (ink.Empty() || seen.Empty())
                return;
            std::uint8_t* row = bits + std::size_t(y + r) * stride + 3 * std::size_t(x + seen.First);
            blendRows(row, coverage + seen.First, r, seen);
        });
    });
}

template <class BlendRows>
void TArtBlend::BlendInPlace(int x, int y, const TArtMask& mask, TCanvas& destination, BlendRows&& blendRows)
{
    const std::vector<InkSpan>& rowsInk = mask.Ink(); // found here, once, not by each thread
    BlendRowsInPlace(
        x, y, mask.Width(), mask.Height(), destination,
        [&](int first, int end, const auto& visit) {
            for (int r = first; r < end && std::size_t(r) < rowsInk.size(); ++r)
                visit(r, rowsInk[std::size_t(r)], mask.ScanLine(r));
        },
        blendRows);
}

bool TArtBlend::BlendsInPlace() const
{
    const QImage* target = FArtFont && FArtFont->Canvas() ? FArtFont->Canvas()->Target() : nullptr;
    return target && !target->isNull() && target->format() == QImage::Format_BGR888;
}

namespace {
// Blends one colour into a row's stretch of coverage, leaving what `hiding`
// will cover alone: the row blend of BlendColor and BlendColorRows.
auto ColorRows(int x, int y, TColor color, std::uint8_t alpha, const THidingLayer* hiding)
{
    const TColor rgb = ColorToRGB(color);
    const std::array<std::uint8_t, 3> pixel{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
    const unsigned scale = AlphaScale(alpha);
    return [=](std::uint8_t* workRow, const std::uint8_t* coverage, int r, InkSpan ink) {
        ForVisibleStretches(hiding, x + ink.First, y + r, ink.Last - ink.First + 1, [&](int from, int count) {
            BlendRow(workRow + 3 * std::size_t(from), coverage + from, pixel.data(), 0, count, scale);
        });
    };
}
} // namespace

void TArtBlend::BlendColor(int x, int y, TColor color, std::uint8_t alpha, const TArtMask& mask,
                           const THidingLayer* hiding)
{
    if (!FArtFont || !FArtFont->Canvas())
        return;
    Blend(x, y, mask, ColorRows(x, y, color, alpha, hiding));
}

void TArtBlend::BlendColorRows(int x, int y, TColor color, std::uint8_t alpha, int width, int height,
                               const TCoverageRows& rows, const THidingLayer* hiding)
{
    if (!BlendsInPlace())
        return;
    BlendRowsInPlace(
        x, y, width, height, *FArtFont->Canvas(), [&](int first, int end, const auto& visit) { rows(first, end, visit); },
        ColorRows(x, y, color, alpha, hiding));
}

void TArtBlend::BlendPattern(int x, int y, std::uint8_t alpha, const TArtMask& mask)
{
    if (!FArtFont || !FArtFont->Canvas())
        return;
    if (FPattern->Width() != mask.Width() || FPattern->Height() != mask.Height() ||
        FPattern->PixelFormat() != pf24bit)
        return;
    const unsigned scale = AlphaScale(alpha);
    Blend(x, y, mask, [&](std::uint8_t* workRow, const std::uint8_t* coverage, int r, InkSpan ink) {
        BlendRow(workRow, coverage, FPattern->ScanLine(r) + 3 * std::size_t(ink.First), 3, ink.Last - ink.First + 1,
                 scale);
    });
}

void TArtBlend::BlendPatternRows(int x, int y, std::uint8_t alpha, const TArtMask& mask,
                                 const std::function<void(int r, InkSpan span, std::uint8_t* out)>& makeRow)
{
    if (!FArtFont || !FArtFont->Canvas())
        return;
    const unsigned scale = AlphaScale(alpha);
    Blend(x, y, mask, [&](std::uint8_t* workRow, const std::uint8_t* coverage, int r, InkSpan ink) {
        thread_local std::vector<std::uint8_t> pattern; // one row, kept for the next
        const int count = ink.Last - ink.First + 1;
        pattern.resize(std::size_t(count) * 3);
        makeRow(r, ink, pattern.data());
        BlendRow(workRow, coverage, pattern.data(), 3, count, scale);
    });
}
