#include "engine/ArtStroke.h"

#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;
// Row offsets are kept in the narrowest type that holds the reach: the
// sweeps and the pass along the rows stream a plane of them. The type's
// least value stands for "no inside pixel in reach".
template <class Offset>
constexpr Offset NoOffset = std::numeric_limits<Offset>::min();

// One row of the sweep down: `since` holds, per column, how many rows up
// (or on) row y the last inside pixel lies, counting no further than the
// offset type's greatest value (farther than any reach). Counters as narrow
// as the offsets let the loop run as many columns at once. Parameters rather
// than locals, so that the compiler knows no two arrays overlap.
template <class Offset, class Counter = std::make_unsigned_t<Offset>>
ART_WIDE_LOOP void SweepDown(const std::uint8_t* __restrict row, Counter* __restrict since, Offset* __restrict out,
                             int first, int end, int reach)
{
    constexpr Counter Far = std::numeric_limits<Offset>::max();
    for (int x = first; x < end; ++x) {
        const bool inside = row[x] >= InsideThreshold;
        const Counter last = since[x];
        const Counter rows = inside ? Counter(0) : Counter(last + (last < Far ? 1 : 0));
        since[x] = rows;
        out[x] = rows <= reach ? static_cast<Offset>(-int(rows)) : NoOffset<Offset>;
    }
}

// One row of the sweep up, with the first inside pixel seen below (or on)
// row y: it replaces the one above only when strictly nearer.
template <class Offset, class Counter = std::make_unsigned_t<Offset>>
ART_WIDE_LOOP void SweepUp(const std::uint8_t* __restrict row, Counter* __restrict since, Offset* __restrict out,
                           int first, int end, int reach)
{
    constexpr Counter Far = std::numeric_limits<Offset>::max();
    for (int x = first; x < end; ++x) {
        const bool inside = row[x] >= InsideThreshold;
        const Counter last = since[x];
        const Counter rows = inside ? Counter(0) : Counter(last + (last < Far ? 1 : 0));
        since[x] = rows;
        const int above = out[x];
        const int below = rows;
        const bool wins = (below <= reach) & ((above == NoOffset<Offset>) | (below < -above));
        out[x] = static_cast<Offset>(wins ? below : above);
    }
}

// For every pixel, the signed row offset of the nearest inside pixel in its
// own column (ties: the upper one); NoOffset when there is none within
// `reach` rows (such a pixel is farther than reach anyway, and the rule
// gives it 0). Two sweeps a row at a time, so the image is read in memory
// order.
template <class Offset>
void NearestInColumns(const MaskView& mask, int reach, Offset* offset)
{
    using Counter = std::make_unsigned_t<Offset>;
    const int W = mask.Width;
    const int H = mask.Height;
    // Start as far as counting goes: no inside pixel in reach.
    constexpr Counter Far = std::numeric_limits<Offset>::max();
    std::vector<Counter> since(std::size_t(W), Far);
    // Columns are independent: each thread sweeps a band of them.
    ParallelRows(W, RowsWorthSharing(H), [&](int first, int end) {
        for (int y = 0; y < H; ++y)
            SweepDown(mask.Row(y), since.data(), offset + std::size_t(y) * W, first, end, reach);
        std::fill(since.begin() + first, since.begin() + end, Far);
        for (int y = H - 1; y >= 0; --y)
            SweepUp(mask.Row(y), since.data(), offset + std::size_t(y) * W, first, end, reach);
    });
}

// Raises every inside pixel (offset 0) to 255, its own nearest inside pixel
// being at distance 0: left to the end, so that until then an inside pixel
// still holds the coverage its neighbours' edges are drawn from.
template <class Offset>
ART_WIDE_LOOP void FillInside(std::uint8_t* __restrict row, const Offset* __restrict dy, int n)
{
    for (int x = 0; x < n; ++x)
        row[x] = dy[x] == 0 ? 255 : row[x];
}

// Lower envelope of the parabolas (x - v)^2 + f(v) over the columns v that
// have a candidate (Felzenszwalb and Huttenlocher). For every x it yields the
// column of least (x - v)^2 + f(v), the leftmost on ties: a query at an
// intersection stays on the left parabola, and a parabola that is least only
// at a point where its left neighbour ties is dropped. Intersections are kept
// as exact fractions and compared by cross-multiplying.
//
// A column whose neighbours are no farther (f[v - 1] <= f[v] >= f[v + 1], or
// the row's end) is left out: each neighbour is strictly nearer to every
// other pixel, so it can only be least at its own pixel, which the caller
// weighs itself (OwnOrNearest). Flat stretches, inside letters and along
// their straight edges, then cost nothing.
class ParabolaEnvelope {
public:
    explicit ParabolaEnvelope(int width)
        : FColumns(static_cast<std::size_t>(width))
        , FNumerators(static_cast<std::size_t>(width))
        , FDenominators(static_cast<std::size_t>(width))
    {
    }

    // f[v] < 0 marks a column without a candidate. Returns false when no
    // column is kept (then every pixel's nearest is its own column, if any).
    bool Build(const std::int32_t* f, int width)
    {
        int* __restrict columns = FColumns.data();
        std::int64_t* __restrict numerators = FNumerators.data();
        std::int64_t* __restrict denominators = FDenominators.data();
        int count = 0;
        for (int v = 0; v < width; ++v) {
            const std::int64_t fv = f[v];
            if (fv < 0)
                continue;
            // Least only at its own column: no worse neighbour on either side.
            if ((v == 0 || (f[v - 1] >= 0 && f[v - 1] <= fv)) && (v + 1 == width || (f[v + 1] >= 0 && f[v + 1] <= fv)))
                continue;
            const std::int64_t lifted = fv + std::int64_t(v) * v;
            std::int64_t num = 0, den = 1;
            while (count > 0) {
                const int u = columns[count - 1];
                num = lifted - (f[u] + std::int64_t(u) * u);
                den = 2 * std::int64_t(v - u);
                // The first entry starts at minus infinity and is never dropped
                // for a tie-free reason: compare only with finite starts.
                if (count > 1 && num * denominators[count - 1] <= numerators[count - 1] * den)
                    --count;
                else
                    break;
            }
            columns[count] = v;
            numerators[count] = num;
            denominators[count] = den;
            ++count;
        }
        FCount = count;
        FAt = 0;
        return count > 0;
    }

    // Queries must come in increasing x.
    int Nearest(int x)
    {
        int at = FAt;
        while (at + 1 < FCount && FNumerators[at + 1] < std::int64_t(x) * FDenominators[at + 1])
            ++at;
        FAt = at;
        return FColumns[at];
    }

private:
    std::vector<int> FColumns;
    std::vector<std::int64_t> FNumerators; // entry k is least from num / den on
    std::vector<std::int64_t> FDenominators;
    int FCount = 0;
    int FAt = 0;
};

// How many rows up or down the columns are searched: width + 1, kept within
// 16-bit offsets with room for one more value (a column without any).
int StrokeReach(int width) { return std::min(width + 1, int(INT16_MAX) - 1); }

// Squared row offsets (-1 for none in reach) and the offsets' sizes (`none`
// for none) of n pixels.
template <class Offset>
ART_WIDE_LOOP void SquareOffsets(const Offset* __restrict dy, std::int32_t* __restrict f,
                                 std::int16_t* __restrict size, int n, std::int16_t none)
{
    for (int x = 0; x < n; ++x) {
        const int d = dy[x];
        f[x] = d == NoOffset<Offset> ? -1 : d * d;
        size[x] = d == NoOffset<Offset> ? none : static_cast<std::int16_t>(d < 0 ? -d : d);
    }
}

// Which pixels are inside (offset 0), as flags.
template <class Offset>
ART_WIDE_LOOP void FlagInside(const Offset* __restrict dy, std::uint8_t* __restrict inside, int n)
{
    for (int x = 0; x < n; ++x)
        inside[x] = dy[x] == 0;
}

// Pixels settled without asking which inside pixel is nearest: already
// full, or within width - 1 of an inside pixel straight beside (near) or
// straight up or down (|dy| <= nearRows). They get the rule's 255, but for
// the inside pixels themselves, which FillInside raises at the end. Returns
// whether any pixel has an inside pixel in reach in its column.
template <class Offset>
ART_WIDE_LOOP bool SettleRow(std::uint8_t* __restrict out, std::uint8_t* __restrict settled,
                             const std::uint8_t* __restrict near, const Offset* __restrict dy, int nearRows, int n)
{
    int any = 0;
    for (int x = 0; x < n; ++x) {
        const int d = dy[x];
        const bool inReach = d != NoOffset<Offset>;
        const bool done = (out[x] == 255) | (near[x] != 0) | (inReach & (d <= nearRows) & (d >= -nearRows));
        settled[x] = done;
        out[x] = (done & (d != 0)) ? 255 : out[x];
        any |= inReach;
    }
    return any != 0;
}

// Whether 8 bytes all hold `value`.
bool AllEqual8(const std::uint8_t* bytes, std::uint8_t value)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word == 0x0101010101010101u * value;
}

// near[x] = 1 where a flagged pixel (a byte equal to `flagged`) lies within
// `span` of x on either side.
// Flags come in long runs (letters' insides and the gaps between them), so
// the runs are found with memchr and each one marks its reach with memset,
// starting where the last one's ended: the row is written once.
void MarkNear(const std::uint8_t* flags, std::uint8_t* near, int n, int span, std::uint8_t flagged = 1)
{
    std::memset(near, 0, std::size_t(n));
    int marked = 0; // near is 1 up to here, from the last run
    int x = 0;
    while (x < n) {
        const auto* first = static_cast<const std::uint8_t*>(std::memchr(flags + x, flagged, std::size_t(n - x)));
        if (!first)
            break;
        const int start = int(first - flags);
        int end = start + 1;
        while (end + 8 <= n && AllEqual8(flags + end, flagged))
            end += 8;
        while (end < n && flags[end] == flagged)
            ++end;
        const int from = std::max(start - span, marked);
        const int to = int(std::min<std::int64_t>(std::int64_t(end) + span, n));
        if (to > from)
            std::memset(near + from, 1, std::size_t(to - from));
        marked = std::max(marked, to);
        x = end;
    }
}

// The pass along the rows, with the scratch space of one thread.
//
// Most pixels need no nearest inside pixel: one within width - 1 pixels
// straight up, down, left or right already makes the rule's 255. The others
// wait, in clusters; over each cluster's window a cheap exact test sorts out
// those that lie within width - 1 of some inside pixel (255) and those
// farther than reach from all (left as they are). Only the rest, the band's
// anti-aliased outer edge, are asked of the envelope, which is built over
// just the columns that can hold their nearest, so its cost follows that
// edge rather than the row's length.
class StrokeRows {
public:
    StrokeRows(int rowWidth, int width)
        : FWidth(rowWidth)
        , FStroke(width)
        , FReach(StrokeReach(width))
        , FFar(std::int64_t(FReach) * FReach)
        , FNear(std::uint32_t(width - 1) * std::uint32_t(width - 1))
        , FEnvelope(rowWidth)
        , FSquared(std::size_t(rowWidth))
        , FOffsetSize(std::size_t(rowWidth))
        , FInside(std::size_t(rowWidth))
        , FNearInside(std::size_t(rowWidth))
        , FSettled(std::size_t(rowWidth))
        , FPending(std::size_t(rowWidth))
        , FEdge(std::size_t(rowWidth))
        , FFromLeft(std::size_t(rowWidth))
        , FFromRight(std::size_t(rowWidth))
        , FRadii(std::size_t(FReach) + 2)
    {
        // How far along the row a column whose nearest inside pixel lies
        // `a` rows away makes 255 (within width - 1) and reaches at all
        // (within reach): floor(sqrt(limit - a^2)), exact in double for these
        // sizes; none beyond, nor for a column without one (the last entry).
        for (int a = 0; a <= FReach + 1; ++a) {
            const auto radius = [a](std::int64_t limit) {
                const std::int64_t left = limit - std::int64_t(a) * a;
                return left < 0 ? NoRadius : int(std::sqrt(double(left)));
            };
            FRadii[std::size_t(a)] = Radii{a <= FReach ? radius(FNear) : NoRadius, a <= FReach ? radius(FFar) : NoRadius};
        }
    }

    // Row y of the mask, whose inside pixels still hold their coverage.
    template <class Offset>
    void Stroke(const MaskView& mask, int y, const Offset* dy)
    {
        const int W = FWidth;
        std::uint8_t* out = mask.Row(y);
        std::int32_t* f = FSquared.data();
        // Inside pixels are those of offset 0: with byte offsets, runs of
        // zero bytes, found straight in the offsets.
        if constexpr (sizeof(Offset) == 1) {
            MarkNear(reinterpret_cast<const std::uint8_t*>(dy), FNearInside.data(), W, FStroke - 1, 0);
        } else {
            FlagInside(dy, FInside.data(), W);
            MarkNear(FInside.data(), FNearInside.data(), W, FStroke - 1);
        }
        // A row with no inside pixel in reach of any of its pixels stays as
        // it is (and had none near: nothing was settled).
        if (!SettleRow(out, FSettled.data(), FNearInside.data(), dy, FStroke - 1, W))
            return;
        // The rest waits for the envelope.
        int* pending = FPending.data();
        int count = 0;
        const std::uint8_t* settled = FSettled.data();
        int x = 0;
        for (; x + 8 <= W; x += 8) {
            if (AllEqual8(settled + x, 1))
                continue;
            for (int k = x; k < x + 8; ++k) {
                pending[count] = k;
                count += settled[k] ? 0 : 1;
            }
        }
        for (; x < W; ++x) {
            pending[count] = x;
            count += settled[x] ? 0 : 1;
        }
        // Pending pixels close together share one window: those the cheap
        // test leaves on the band's edge are gathered, the rest settled.
        int* edge = FEdge.data();
        int edges = 0;
        ForClusters(pending, count, [&](int i, int j, int lo, int hi) {
            // Squares and sizes only where the windows need them.
            SquareOffsets(dy + lo, f + lo, FOffsetSize.data() + lo, hi - lo + 1, std::int16_t(FReach + 1));
            ClassifyWindow(FOffsetSize.data() + lo, hi - lo + 1, FFromLeft.data(), FFromRight.data());
            for (int k = i; k < j; ++k) {
                const int at = pending[k];
                const std::uint8_t reached = std::max(FFromLeft[std::size_t(at - lo)], FFromRight[std::size_t(at - lo)]);
                if (reached == Within)
                    out[at] = 255;
                edge[edges] = at;
                edges += reached == OnEdge ? 1 : 0;
            }
        });
        StrokeEdge(mask, y, dy, f, edge, edges);
    }

private:
    static constexpr int NoRadius = -(1 << 20);
    // How a pixel lies from the inside pixels: farther than reach from all,
    // within width - 1 of one, or between (on the band's edge).
    enum : std::uint8_t { Beyond = 0, OnEdge = 1, Within = 2 };

    // The class of each of the n pixels of a window of the row: column x's
    // nearest inside pixel in its own column, size[x] rows away, is within a
    // distance r of every pixel of the row within floor(sqrt(r^2 - size^2))
    // of x. Runs of the furthest end reached from the left and from the
    // right give each pixel's class, exactly, as the greater of fromLeft[x]
    // and fromRight[x], without asking which pixel is nearest. (A pixel
    // within width - 1 is also within reach: the classes add up.)
    void ClassifyWindow(const std::int16_t* size, int n, std::uint8_t* fromLeft, std::uint8_t* fromRight) const
    {
        const Radii* radii = FRadii.data();
        int nearEnd = NoRadius, farEnd = NoRadius;
        for (int x = 0; x < n; ++x) {
            const Radii r = radii[size[x]];
            nearEnd = std::max(nearEnd, x + r.Near);
            farEnd = std::max(farEnd, x + r.Far);
            fromLeft[x] = std::uint8_t(int(nearEnd >= x) + int(farEnd >= x));
        }
        int nearStart = -NoRadius + n, farStart = -NoRadius + n;
        for (int x = n - 1; x >= 0; --x) {
            const Radii r = radii[size[x]];
            nearStart = std::min(nearStart, x - r.Near);
            farStart = std::min(farStart, x - r.Far);
            fromRight[x] = std::uint8_t(int(nearStart <= x) + int(farStart <= x));
        }
    }

    // The band's edge pixels, in increasing x: close ones share an envelope.
    template <class Offset>
    void StrokeEdge(const MaskView& mask, int y, const Offset* dy, const std::int32_t* f, const int* pending,
                    int count)
    {
        std::uint8_t* out = mask.Row(y);
        // The coverage of column v's nearest inside pixel, untouched so far.
        const auto coverOf = [&](int v) { return mask.Row(y + dy[v])[v]; };
        ForClusters(pending, count, [&](int i, int j, int lo, int hi) {
            const bool anyKept = FEnvelope.Build(f + lo, hi - lo + 1);
            for (int k = i; k < j; ++k) {
                const int at = pending[k];
                int v = at;
                std::int64_t d2 = std::numeric_limits<std::int64_t>::max();
                if (anyKept) {
                    v = lo + FEnvelope.Nearest(at - lo);
                    d2 = std::int64_t(at - v) * (at - v) + f[v];
                }
                // The pixel's own column, which the envelope may have left out.
                if (f[at] >= 0 && (f[at] < d2 || (f[at] == d2 && at < v))) {
                    v = at;
                    d2 = f[at];
                }
                if (d2 <= FFar)
                    out[at] = d2 <= FNear ? 255 : std::max(out[at], StrokeCoverage(FStroke, coverOf(v), d2));
            }
        });
    }

    // Calls work(i, j, lo, hi) for each cluster pixels[i..j-1] of the row's
    // pixels (in increasing x) whose gaps are at most twice the reach, with
    // the window lo..hi of the columns that can hold their nearest inside
    // pixels: close pixels share one window.
    template <class Work>
    void ForClusters(const int* pixels, int count, Work&& work) const
    {
        for (int i = 0; i < count;) {
            int j = i + 1;
            while (j < count && pixels[j] - pixels[j - 1] <= 2 * FReach)
                ++j;
            work(i, j, std::max(pixels[i] - FReach, 0), std::min(pixels[j - 1] + FReach, FWidth - 1));
            i = j;
        }
    }

    int FWidth;
    int FStroke;
    int FReach;
    std::int64_t FFar;
    std::uint32_t FNear;
    ParabolaEnvelope FEnvelope;
    std::vector<std::int32_t> FSquared;
    std::vector<std::int16_t> FOffsetSize;
    std::vector<std::uint8_t> FInside;
    std::vector<std::uint8_t> FNearInside;
    std::vector<std::uint8_t> FSettled;
    std::vector<int> FPending;
    std::vector<int> FEdge;
    std::vector<std::uint8_t> FFromLeft; // each window pixel's class, from either side
    std::vector<std::uint8_t> FFromRight;
    // By rows to the nearest inside pixel in the column: how far along the
    // row it makes 255, and how far it reaches.
    struct Radii {
        int Near, Far;
    };
    std::vector<Radii> FRadii;
};
} // namespace

std::uint8_t StrokeCoverage(int width, std::uint8_t coverage, std::int64_t squaredDistance)
{
    const double t = double(width) + double(coverage) / 255.0 - std::sqrt(double(squaredDistance));
    return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(t, 0.0, 1.0)));
}

void StrokeMask(const MaskView& mask, int width, StrokeScratch* scratch)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (width <= 0 || W <= 0 || H <= 0 || !mask.Top)
        return;
    // Beyond width + 1 the rule gives 0; within width - 1 it gives 255 (the
    // nearest inside pixel has coverage of at least one half).
    const int reach = StrokeReach(width);
    const std::size_t pixels = std::size_t(W) * std::size_t(H);
    // Every entry is written by the sweeps: no need to clear them first.
    StrokeScratch own;
    StrokeScratch& space = scratch ? *scratch : own;
    const auto stroke = [&](auto* offset) {
        NearestInColumns(mask, reach, offset);
        // Rows are independent once the columns are done: each thread works
        // its own, reading other rows' inside pixels only, which none changes.
        ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int firstRow, int endRow) {
            StrokeRows rows(W, width);
            for (int y = firstRow; y < endRow; ++y)
                rows.Stroke(mask, y, offset + std::size_t(y) * W);
        });
        ParallelRows(H, RowsWorthSharing(W), [&](int firstRow, int endRow) {
            for (int y = firstRow; y < endRow; ++y)
                FillInside(mask.Row(y), offset + std::size_t(y) * W, W);
        });
    };
    // The usual widths need offsets of a byte (the scratch holds either kind).
    if (reach < INT8_MAX)
        stroke(reinterpret_cast<std::int8_t*>(space.Offsets.Reserve((pixels + 1) / 2)));
    else
        stroke(space.Offsets.Reserve(pixels));
}
