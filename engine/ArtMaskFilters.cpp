// The mask filters: outline, box blur mixed by a strength, random spray and
// the two mirrors, on the mask's FWidth x FHeight pixels. Outline and blur
// write the filtered mask into the kept spare buffer, row bands on the pool
// (ArtParallel.h), and swap it in; a failure leaves the mask as it was.
#include "engine/ArtMask.h"

#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "engine/ArtSpray.h"
#include "engine/ArtWideLoops.h"

#include "platform/Random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {
int Clamp(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

// The pixel loops of outline and the 1x blur, each over one row's columns
// first..last, in functions of their own so that they run as wide as the
// machine allows (ArtWideLoops.h).

// The four differences across `step` pixels of rows U, M, D, averaged.
ART_WIDE_LOOP void OutlineRow(const std::uint8_t* __restrict up, const std::uint8_t* __restrict middle,
                              const std::uint8_t* __restrict down, std::uint8_t* __restrict out, int first, int last,
                              int step)
{
    for (int c = first; c <= last; ++c) {
        const int sum = std::abs(down[c] - up[c]) + std::abs(middle[c + step] - middle[c - step]) +
                        std::abs(down[c - step] - up[c + step]) + std::abs(down[c + step] - up[c - step]);
        out[c] = static_cast<std::uint8_t>(sum >> 2);
    }
}

// Five taps of a row added up, every tap inside the row.
ART_WIDE_LOOP void FiveTapSums(const std::uint8_t* __restrict row, std::uint32_t* __restrict sums, int first, int last)
{
    for (int c = first; c <= last; ++c)
        sums[c] = std::uint32_t(row[c - 2]) + row[c - 1] + row[c] + row[c + 1] + row[c + 2];
}

ART_WIDE_LOOP void AddSums(std::uint32_t* __restrict box, const std::uint32_t* __restrict sums, int first, int last)
{
    for (int c = first; c <= last; ++c)
        box[c] += sums[c];
}

ART_WIDE_LOOP void DropSums(std::uint32_t* __restrict box, const std::uint32_t* __restrict sums, int first, int last)
{
    for (int c = first; c <= last; ++c)
        box[c] -= sums[c];
}

// 5 x 5 box sums to pixels, rounded, mixed with the unblurred pixels by K
// (255: the box alone).
ART_WIDE_LOOP void MixFiveByFive(const std::uint32_t* __restrict box, const std::uint8_t* __restrict in,
                                 std::uint8_t* __restrict out, int first, int last, int K)
{
    if (K == 255) {
        for (int c = first; c <= last; ++c)
            out[c] = static_cast<std::uint8_t>((box[c] + 12) / 25);
        return;
    }
    for (int c = first; c <= last; ++c) {
        const int n = static_cast<int>((box[c] + 12) / 25);
        const int old = in[c];
        out[c] = static_cast<std::uint8_t>(old + (((n - old) * K) >> 8));
    }
}
} // namespace

std::uint8_t BlurFactor(std::uint8_t strength)
{
    // Strengths above 100 are stored unclamped; the byte keeps the low 8 bits.
    return static_cast<std::uint8_t>(RoundHalfEven(double(unsigned(strength) * 255u) / 100.0));
}

void TArtMask::Outline() { OutlineWithStep(1); }

void TArtMask::Blur(std::uint8_t strength) { BlurWithTaps(strength, 5); }

template <class Filter>
void TArtMask::FilterIntoSpare(const std::vector<InkSpan>& ink, Filter&& filter)
{
    // The spare is all zero between filters, so a filter writes only the
    // pixels that may be non-zero. Resizing keeps that: new bytes are zero.
    TPixels& spareBuffer = *FSpare;
    spareBuffer.resize(FBits.size());
    struct ClearIfUnfinished {
        TPixels& spare;
        bool finished = false;
        ~ClearIfUnfinished()
        {
            if (!finished)
                std::fill(spare.begin(), spare.end(), std::uint8_t(0));
        }
    } guard{spareBuffer};
    // The filter finds the ink of each row it writes, while the row is at
    // hand, so the next filter or blend need not scan the mask for it.
    std::vector<InkSpan> filteredInk(static_cast<std::size_t>(FHeight));
    filter(static_cast<const std::uint8_t*>(FBits.data()), spareBuffer.data(), filteredInk);
    guard.finished = true;
    std::swap(FBits, spareBuffer);
    FInk = std::move(filteredInk);
    FInkKnown.store(true, std::memory_order_relaxed);
    // The unfiltered mask held ink only within `ink`: clearing that leaves
    // the spare all zero again.
    std::uint8_t* spare = spareBuffer.data();
    ParallelRows(FHeight, 4 * RowsWorthSharing(FWidth), [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            if (const InkSpan span = ink[std::size_t(r)]; !span.Empty())
                std::memset(BufferLine(r, spare) + span.First, 0, std::size_t(span.Last - span.First + 1));
    });
}

// The four differences across `step` pixels, averaged: rows and columns
// within `step` of an edge keep their value. Away from ink (within `step`
// of it, in the three rows read) all four differences are zero, as is the
// pixel, so only the columns near ink are worked out.
void TArtMask::OutlineWithStep(int step)
{
    step = std::max(step, 1);
    if (FWidth <= 2 * step || FHeight <= 2 * step || FBits.empty())
        return;
    const int W = FWidth;
    const int H = FHeight;
    const std::vector<InkSpan> ink = Ink();
    FilterIntoSpare(ink, [&](const std::uint8_t* source, std::uint8_t* dest, std::vector<InkSpan>& filteredInk) {
        ParallelRows(H, RowsWorthSharing(W), [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const InkSpan own = ink[std::size_t(r)];
                std::uint8_t* out = BufferLine(r, dest);
                const std::uint8_t* M = BufferLine(r, source);
                if (!own.Empty())
                    std::memcpy(out + own.First, M + own.First, std::size_t(own.Last - own.First + 1));
                filteredInk[std::size_t(r)] = own;
                if (r < step || r > H - 1 - step)
                    continue;
                const InkSpan near =
                    ink[std::size_t(r - step)].Join(own).Join(ink[std::size_t(r + step)]).Grown(step, W);
                if (near.Empty())
                    continue;
                const std::uint8_t* U = BufferLine(r - step, source);
                const std::uint8_t* D = BufferLine(r + step, source);
                OutlineRow(U, M, D, out, std::max(near.First, step), std::min(near.Last, W - 1 - step), step);
                filteredInk[std::size_t(r)] = RowInkWithin(out, near); // near holds own
            }
        });
    });
}

namespace {
// The box blur of rows [begin, end) of `source`, each row written where
// sink.Row(r) says and then handed to sink.Done(r, ink): a box of
// (before + 1 + after) taps each way, rows and columns clamped into the mask,
// mixed with the unblurred pixel by K. Horizontal sums are made only within
// each row's reach (every sum beyond it is zero) and kept for the last
// taps + 1 rows; the running vertical sums add and drop whole rows' reaches.
//
// FixedTaps, when not 0, is the box's size known to the compiler (the 1x
// blur's 5): each horizontal sum is then its taps added straight, and the
// division by the area a multiplication, so the loops run many pixels at once.
// Only the columns within reach of the box are written; the ink handed on
// lies within them.
template <class BoxSum, int FixedTaps, class Sink>
void BlurRows(const TArtMask& mask, const std::uint8_t* source, const std::vector<InkSpan>& reach, int runTaps,
              std::uint8_t K, int begin, int end, Sink& sink)
{
    const int W = mask.Width();
    const int H = mask.Height();
    const int taps = FixedTaps > 0 ? FixedTaps : runTaps;
    const int before = (taps - 1) / 2;
    const int after = taps - 1 - before;
    const BoxSum area = BoxSum(taps) * BoxSum(taps);
    const int ringRows = taps + 1;
    std::vector<std::uint32_t> ring(std::size_t(ringRows) * std::size_t(W));
    std::vector<BoxSum> box(std::size_t(W), 0);
    const int ringBase = begin - before - 1; // the lowest row ever kept
    const auto clampRow = [H](int q) { return std::clamp(q, 0, H - 1); };
    const auto spanOf = [&](int q) { return reach[std::size_t(clampRow(q))]; };
    const auto sumsOf = [&](int q) { return ring.data() + std::size_t((q - ringBase) % ringRows) * std::size_t(W); };
    const auto makeSums = [&](int q) {
        const InkSpan span = spanOf(q);
        if (span.Empty())
            return;
        const std::uint8_t* row = mask.BufferLine(clampRow(q), source);
        std::uint32_t* sums = sumsOf(q);
        if constexpr (FixedTaps > 0) {
            const auto clamped = [&](int c) {
                std::uint32_t s = 0;
                for (int k = -before; k <= after; ++k)
                    s += row[std::clamp(c + k, 0, W - 1)];
                return s;
            };
            // Columns whose taps all lie inside the row, then the edges.
            const int first = std::max(span.First, before);
            const int last = std::min(span.Last, W - 1 - after);
            FiveTapSums(row, sums, first, last);
            for (int c = span.First; c <= span.Last && c < first; ++c)
                sums[c] = clamped(c);
            for (int c = std::max(last + 1, span.First); c <= span.Last; ++c)
                sums[c] = clamped(c);
        } else {
            std::uint32_t s = 0;
            for (int k = -before; k <= after; ++k)
                s += row[Clamp(std::int64_t(span.First) + k, 0, W - 1)];
            sums[span.First] = s;
            for (int c = span.First + 1; c <= span.Last; ++c) {
                s += row[std::min(c + after, W - 1)];
                s -= row[std::max(c - 1 - before, 0)];
                sums[c] = s;
            }
        }
    };
    const auto addRow = [&](int q) {
        const InkSpan span = spanOf(q);
        const std::uint32_t* sums = sumsOf(q);
        if constexpr (std::is_same_v<BoxSum, std::uint32_t>) {
            AddSums(box.data(), sums, span.First, span.Last);
        } else {
            for (int c = span.First; c <= span.Last; ++c)
                box[std::size_t(c)] += sums[c];
        }
    };
    const auto dropRow = [&](int q) {
        const InkSpan span = spanOf(q);
        const std::uint32_t* sums = sumsOf(q);
        if constexpr (std::is_same_v<BoxSum, std::uint32_t>) {
            DropSums(box.data(), sums, span.First, span.Last);
        } else {
            for (int c = span.First; c <= span.Last; ++c)
                box[std::size_t(c)] -= sums[c];
        }
    };
    for (int q = begin - before; q <= begin + after; ++q) {
        makeSums(q);
        addRow(q);
    }
    for (int r = begin; r < end; ++r) {
        if (r > begin) {
            makeSums(r + after);
            addRow(r + after);
            dropRow(r - 1 - before);
        }
        // A zero pixel mixed with a zero box stays zero: only the columns
        // within reach of some row of the box are written.
        InkSpan near;
        for (int q = r - before; q <= r + after; ++q)
            near = near.Join(spanOf(q));
        const std::uint8_t* in = mask.BufferLine(r, source);
        std::uint8_t* out = sink.Row(r);
        if constexpr (FixedTaps == 5) {
            MixFiveByFive(box.data(), in, out, near.First, near.Last, K);
        } else if (K == 255) {
            for (int c = near.First; c <= near.Last; ++c)
                out[c] = static_cast<std::uint8_t>((box[std::size_t(c)] + area / 2) / area);
        } else {
            for (int c = near.First; c <= near.Last; ++c) {
                const int n = static_cast<int>((box[std::size_t(c)] + area / 2) / area); // no ties occur at 5 x 5
                const int old = in[c];
                // Arithmetic shift: rounds toward minus infinity, so the result
                // stays between old and n. |n - old| * K < 2^16: no overflow.
                out[c] = static_cast<std::uint8_t>(old + (((n - old) * int(K)) >> 8));
            }
        }
        sink.Done(r, RowInkWithin(out, near));
    }
}
} // namespace

namespace {
// Rows [begin, end) of `shape`'s pixels in `source` blurred over a box of
// `taps` each way mixed by the strength, into `sink` (BlurRows); `ink` holds
// the ink of every source row.
template <class Sink>
void BlurRowsInto(const TArtMask& shape, const std::uint8_t* source, const std::vector<InkSpan>& ink,
                  std::uint8_t strength, int taps, int begin, int end, Sink& sink)
{
    // Taps before and after the centre; an even box leans one pixel forward.
    const int before = (taps - 1) / 2;
    const int after = taps - 1 - before;
    std::vector<InkSpan> reach(ink.size());
    for (std::size_t r = 0; r < ink.size(); ++r)
        reach[r] = ink[r].Grown(std::max(before, after), shape.Width());
    const std::uint8_t K = BlurFactor(strength);
    // Up to 64 x 64 taps the box sum fits 32 bits (255 x 4096).
    if (taps == 5)
        BlurRows<std::uint32_t, 5>(shape, source, reach, taps, K, begin, end, sink);
    else if (taps <= 64)
        BlurRows<std::uint32_t, 0>(shape, source, reach, taps, K, begin, end, sink);
    else
        BlurRows<std::uint64_t, 0>(shape, source, reach, taps, K, begin, end, sink);
}

// The blur of `shape`'s pixels in `source` into `dest` (both of its shape, dest
// zero wherever the blur leaves a pixel alone), row bands on the pool.
void BlurBuffer(const TArtMask& shape, const std::uint8_t* source, std::uint8_t* dest, const std::vector<InkSpan>& ink,
                std::uint8_t strength, int taps, std::vector<InkSpan>& blurredInk)
{
    struct IntoBuffer {
        const TArtMask& shape;
        std::uint8_t* dest;
        std::vector<InkSpan>& blurredInk;
        std::uint8_t* Row(int r) { return shape.BufferLine(r, dest); }
        void Done(int r, InkSpan span) { blurredInk[std::size_t(r)] = span; }
    };
    ParallelRows(shape.Height(), RowsWorthSharing(shape.Width()), [&](int begin, int end) {
        IntoBuffer sink{shape, dest, blurredInk};
        BlurRowsInto(shape, source, ink, strength, taps, begin, end, sink);
    });
}
} // namespace

void TArtMask::ForBlurredRows(std::uint8_t strength, int taps, const std::vector<InkSpan>& ink, int first, int end,
                              const TBlurredRowUse& use) const
{
    first = std::max(first, 0);
    end = std::min(end, FHeight);
    if (FWidth <= 0 || FBits.empty() || first >= end || ink.size() != std::size_t(FHeight))
        return;
    // One row of scratch: each row is used before the next is made.
    struct IntoRow {
        std::vector<std::uint8_t> row;
        const TBlurredRowUse& use;
        std::uint8_t* Row(int) { return row.data(); }
        void Done(int r, InkSpan span) { use(r, span, row.data()); }
    } sink{std::vector<std::uint8_t>(std::size_t(FWidth)), use};
    BlurRowsInto(*this, FBits.data(), ink, strength, std::max(taps, 1), first, end, sink);
}

// The box sum is computed separably with running sums: the same taps give
// the same integer as summing the box pixel by pixel.
void TArtMask::BlurWithTaps(std::uint8_t strength, int taps)
{
    if (FWidth <= 0 || FHeight <= 0 || FBits.empty())
        return;
    taps = std::max(taps, 1);
    const std::vector<InkSpan> ink = Ink();
    FilterIntoSpare(ink, [&](const std::uint8_t* source, std::uint8_t* dest, std::vector<InkSpan>& blurredInk) {
        BlurBuffer(*this, source, dest, ink, strength, taps, blurredInk);
    });
}

void TArtMask::AssignBlurred(const TArtMask& source, std::uint8_t strength, int taps)
{
    if (&source == this || source.FWidth <= 0 || source.FHeight <= 0 || source.FBits.empty()) {
        Assign(&source);
        BlurWithTaps(strength, taps);
        return;
    }
    // The blur writes only near the source's ink: the rest must be zero. A
    // mask of the same shape whose ink is known (the last render's shadow)
    // is cleared within that ink, any other made zero whole.
    const bool sameShape = FInkKnown.load(std::memory_order_relaxed) && FBits.size() == source.FBits.size() &&
                           FHeight == source.FHeight && FInk.size() == std::size_t(FHeight);
    if (sameShape) {
        ClearKnownInk();
    } else {
        FBits.clear(); // nothing to keep: a new buffer is made zero, not copied into
        FBits.resize(source.FBits.size());
    }
    InkChanged();
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FScanSize = source.FScanSize;
    FRowSize = source.FRowSize;
    std::vector<InkSpan> blurredInk(static_cast<std::size_t>(FHeight));
    BlurBuffer(source, source.FBits.data(), FBits.data(), source.Ink(), strength, std::max(taps, 1), blurredInk);
    FInk = std::move(blurredInk);
    FInkKnown.store(true, std::memory_order_relaxed);
}

void TArtMask::Spray(std::int32_t range, TRandom& random)
{
    if (FWidth <= 0 || FHeight <= 0 || FBits.empty())
        return;
    std::vector<InkSpan> ink = Ink();
    std::vector<InkSpan> sprayed = SprayMask(View(), range, random, std::move(ink));
    FInk = std::move(sprayed);
    FInkKnown.store(true, std::memory_order_relaxed);
}

void TArtMask::FlipHorz()
{
    if (FWidth <= 1 || FHeight <= 0 || FBits.empty())
        return;
    // The ink turns with the rows: kept if it was known.
    const bool inkKnown = FInkKnown.load(std::memory_order_relaxed);
    for (int r = 0; r < FHeight; ++r)
        std::reverse(RowPointer(r), RowPointer(r) + FWidth);
    for (InkSpan& span : FInk)
        if (!span.Empty())
            span = InkSpan{FWidth - 1 - span.Last, FWidth - 1 - span.First};
    FInkKnown.store(inkKnown, std::memory_order_relaxed);
}

void TArtMask::FlipVert()
{
    if (FHeight <= 1 || FRowSize <= 0 || FBits.empty())
        return;
    std::vector<std::uint8_t> line(FRowSize);
    for (int i = 0; i < FHeight / 2; ++i) {
        std::uint8_t* a = RowPointer(i);
        std::uint8_t* b = RowPointer(FHeight - 1 - i);
        std::memcpy(line.data(), a, FRowSize);
        std::memcpy(a, b, FRowSize);
        std::memcpy(b, line.data(), FRowSize);
    }
    // The rows' ink, known or not, turns over with them.
    std::reverse(FInk.begin(), FInk.end());
}
