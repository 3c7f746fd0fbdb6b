#include "engine/ArtExtrude.h"

#include "engine/ArtBlend.h"
#include "engine/ArtInk.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <utility>

namespace {
constexpr int LengthHeld = 8 * ExtrudeLengthMax;

TArtExtrusion Held(TArtExtrusion extrusion)
{
    extrusion.Length = std::clamp(extrusion.Length, 0, LengthHeld);
    return extrusion;
}

using TCopy = TExtrudeCopy;

// The copies that can show: the steps of consecutive k often land on the
// same offset (a copy a pixel away needs no second one behind it), and of
// those only the least k can win.
std::vector<TCopy> DistinctCopies(const TArtExtrusion& extrusion)
{
    std::vector<TCopy> copies;
    for (int k = 1; k <= extrusion.Length; ++k) {
        const TPoint step = ExtrudeStep(extrusion.Angle, k);
        // Both coordinates move one way as k grows, so repeats are neighbours.
        if (copies.empty() || copies.back().Offset.X != step.X || copies.back().Offset.Y != step.Y)
            copies.push_back({step, std::uint16_t(k)});
    }
    return copies;
}

// The unit step d when the copies lie at d, 2 d, ..., n d (the level, upright
// and diagonal directions): then every pixel reads a window of n values along
// a line of the grid, the same for all of them.
std::optional<TPoint> LineStep(const std::vector<TCopy>& copies)
{
    if (copies.empty())
        return std::nullopt;
    const TPoint d = copies.front().Offset;
    if (std::abs(d.X) > 1 || std::abs(d.Y) > 1 || (d.X == 0 && d.Y == 0))
        return std::nullopt;
    for (std::size_t j = 0; j < copies.size(); ++j)
        if (copies[j].Offset.X != int(j + 1) * d.X || copies[j].Offset.Y != int(j + 1) * d.Y)
            return std::nullopt;
    return d;
}

// One copy of a source row over an output row: where it covers more, it
// wins, and the depth becomes the copy's place.
ART_WIDE_LOOP void MaxRow(std::uint8_t* __restrict out, std::uint16_t* __restrict depth,
                          const std::uint8_t* __restrict source, int n, std::uint16_t place)
{
    for (int x = 0; x < n; ++x) {
        const bool wins = source[x] > out[x];
        out[x] = wins ? source[x] : out[x];
        depth[x] = wins ? place : depth[x];
    }
}

// Any direction: a pass over the rows' ink for every copy. The depth
// written is the copy's place in `copies`, from 1.
void ExtrudeByCopies(const MaskView& shape, const std::vector<TCopy>& copies, const MaskView& out,
                     std::uint16_t* place)
{
    const int W = shape.Width, H = shape.Height;
    // Each source row's covered columns [first, end): an empty pixel never
    // wins, so only they are copied.
    std::vector<std::pair<int, int>> covered(static_cast<std::size_t>(H));
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* row = shape.Row(y);
            int first = 0, last = W;
            while (first < W && row[first] == 0)
                ++first;
            while (last > first && row[last - 1] == 0)
                --last;
            covered[std::size_t(y)] = {first, last};
        }
    });
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 8), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* o = out.Row(y);
            std::uint16_t* d = place + std::size_t(y) * W;
            std::memset(o, 0, std::size_t(W));
            std::fill_n(d, W, std::uint16_t(0));
            for (std::size_t i = 0; i < copies.size(); ++i) {
                const TPoint step = copies[i].Offset;
                const int from = y - step.Y;
                if (from < 0 || from >= H)
                    continue;
                // Output x reads source x - step.X: the part of the row both
                // hold, where the source is covered.
                const auto [inkFirst, inkEnd] = covered[std::size_t(from)];
                const int first = std::max(0, inkFirst + step.X), last = std::min(W, inkEnd + step.X);
                if (first < last)
                    MaxRow(o + first, d + first, shape.Row(from) + first - step.X, last - first,
                           std::uint16_t(i + 1));
            }
        }
    });
}

// Along a line of the grid, the windows' maxima by van Herk and Gil-Werman:
// the line cut into blocks of the window's length n, a running maximum
// forward from each block's start (F) and one backward from its end (B);
// the window of the n values before position t is then B at t - n and F at
// t - 1 together. A value is kept with its place in its block below it,
// (coverage << PlaceBits) | place, so that of equal coverage the nearest
// (the least k) is the greatest; of the two halves F lies nearer.
template <class Key>
struct TLineKeys {
    static constexpr int PlaceBits = sizeof(Key) == 2 ? 8 : 16;
    static constexpr Key PlaceMask = Key((1u << PlaceBits) - 1);
    static constexpr int MostPlaces = 1 << PlaceBits;
};

// F of a row from F of the row before along the line (`previous`, read one
// column back along it) and the row's coverage; `restart` at a block's first row.
template <class Key>
ART_WIDE_LOOP void ForwardRow(Key* __restrict f, const Key* __restrict previous, const std::uint8_t* __restrict c,
                              int n, int back, Key place, bool restart)
{
    constexpr int Bits = TLineKeys<Key>::PlaceBits;
    if (restart) {
        for (int u = 0; u < n; ++u)
            f[u] = Key(Key(c[u]) << Bits | place);
        return;
    }
    for (int u = 0; u < n; ++u)
        f[u] = std::max(previous[u - back], Key(Key(c[u]) << Bits | place));
}

// The output row at line position t from F at t - 1 and B at t - n, each
// already moved to the output's columns: the coverage, and the distance j
// along the line to the copy that gives it (0 for none), which is the
// copy's place.
template <class Key>
ART_WIDE_LOOP void FinishLineRow(const Key* __restrict f, const Key* __restrict b, std::uint8_t* __restrict out,
                                 std::uint16_t* __restrict place, int n, int t, int forwardStart, int backwardStart)
{
    constexpr int Bits = TLineKeys<Key>::PlaceBits;
    constexpr Key Mask = TLineKeys<Key>::PlaceMask;
    for (int u = 0; u < n; ++u) {
        const bool fromBack = (b[u] >> Bits) > (f[u] >> Bits);
        const Key key = fromBack ? b[u] : f[u];
        const std::int32_t value = std::int32_t(key >> Bits);
        const std::int32_t j = t - ((fromBack ? backwardStart : forwardStart) + std::int32_t(key & Mask));
        out[u] = std::uint8_t(value);
        place[u] = std::uint16_t(value ? j : 0);
    }
}

// Level lines: each row on its own, read from the end the copies come from
// (position t along it, the copies of t at t - 1 .. t - n), over its ink
// and the n pixels after it: the rest is clear. The blocks start at the
// row's first ink.
template <class Key>
void ExtrudeLevel(const MaskView& shape, int dx, int n, const MaskView& out, std::uint16_t* place)
{
    const int W = shape.Width, H = shape.Height;
    constexpr int Bits = TLineKeys<Key>::PlaceBits;
    constexpr Key Mask = TLineKeys<Key>::PlaceMask;
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        std::vector<Key> f(static_cast<std::size_t>(W)), b(static_cast<std::size_t>(W));
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* row = shape.Row(y);
            std::uint8_t* o = out.Row(y);
            std::uint16_t* d = place + std::size_t(y) * W;
            std::memset(o, 0, std::size_t(W));
            std::fill_n(d, W, std::uint16_t(0));
            const InkSpan ink = RowInk(row, W);
            if (ink.Empty())
                continue;
            const auto column = [&](int t) { return dx > 0 ? t : W - 1 - t; };
            const int first = dx > 0 ? ink.First : W - 1 - ink.Last;
            const int count = ink.Last - ink.First + 1; // positions first .. first + count - 1
            // i = t - first; keys over the ink, F and B a block at a time.
            for (int i0 = 0; i0 < count; i0 += n) {
                const int i1 = std::min(count, i0 + n);
                const auto key = [&](int i) { return Key(Key(row[column(first + i)]) << Bits | Key(i - i0)); };
                f[std::size_t(i0)] = key(i0);
                for (int i = i0 + 1; i < i1; ++i)
                    f[std::size_t(i)] = std::max(f[std::size_t(i - 1)], key(i));
                b[std::size_t(i1 - 1)] = key(i1 - 1);
                for (int i = i1 - 2; i >= i0; --i)
                    b[std::size_t(i)] = std::max(b[std::size_t(i + 1)], key(i));
            }
            const int last = std::min(W - 1 - first, count - 1 + n);
            for (int i = 1; i <= last; ++i) {
                // F at i - 1 (past the ink, the block's maximum so far, or
                // none in a block without ink), B at i - n.
                const int forwardStart = ((i - 1) / n) * n;
                const Key fk = forwardStart >= count ? Key(0) : f[std::size_t(std::min(i - 1, count - 1))];
                const Key bk = i >= n && i - n < count ? b[std::size_t(i - n)] : Key(0);
                const bool fromBack = (bk >> Bits) > (fk >> Bits);
                const Key k = fromBack ? bk : fk;
                const int value = int(k >> Bits);
                const int start = fromBack ? ((i - n) / n) * n : forwardStart;
                const int x = column(first + i);
                o[x] = std::uint8_t(value);
                d[x] = std::uint16_t(value ? i - (start + int(k & Mask)) : 0);
            }
        }
    });
}

// Upright and diagonal lines: the rows in the order the copies come from
// (position t = the row's place in that order), each line moving `dx`
// columns a row; F one row at a time, B a block of rows at a time, in bands
// of columns (each band reading the n columns its lines come from).
template <class Key>
void ExtrudeSloped(const MaskView& shape, TPoint d, int n, const MaskView& out, std::uint16_t* place)
{
    const int W = shape.Width, H = shape.Height;
    // The copies of output row y lie at y - j d.Y: in the order of t the
    // rows run down for d.Y > 0 and up otherwise.
    const auto rowAt = [&](int t) { return d.Y > 0 ? t : H - 1 - t; };
    const int dx = d.X;
    // Only the rows from the first with ink to n past the last can be
    // covered; the blocks start at the first (position u = t - first).
    int first = -1, last = -1;
    for (int t = 0; t < H; ++t)
        if (!RowInk(shape.Row(rowAt(t)), W).Empty()) {
            first = first < 0 ? t : first;
            last = t;
        }
    const int count = first < 0 ? 0 : std::min(H - 1, last + n) - first + 1;
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int t = begin; t < end; ++t)
            if (t < first || t >= first + count) {
                std::memset(out.Row(rowAt(t)), 0, std::size_t(W));
                std::fill_n(place + std::size_t(rowAt(t)) * W, W, std::uint16_t(0));
            }
    });
    if (count == 0)
        return;
    // One band of output columns [x0, x1).
    const auto band = [&](int x0, int x1) {
        // The band's input columns [e0, e1): its own and the n its lines come
        // from, beyond the view too where they start outside it (B's lines
        // enter the view on their way). The rows of keys have a column of 0
        // each side, so that a read a column along the line needs no test.
        const int e0 = dx > 0 ? x0 - n : x0, e1 = dx < 0 ? x1 + n : x1;
        const int width = e1 - e0, pad = 1, stride = width + 2 * pad;
        std::vector<Key> forward(2 * std::size_t(stride), 0), empty(std::size_t(stride), 0), backward;
        Key* f = forward.data() + pad;
        Key* fPrevious = f + stride;
        // A row's keys over the band: the columns beyond the view read
        // coverage 0, those within it the row itself.
        const std::vector<std::uint8_t> none(static_cast<std::size_t>(n), 0);
        const int inFirst = std::max(e0, 0), inEnd = std::min(e1, W);
        // t counts from the first row with ink here.
        const auto keysOf = [&](int t, Key* keys, const Key* previous, int back, Key at, bool restart) {
            const int before = inFirst - e0, within = inEnd - inFirst, after = e1 - inEnd;
            ForwardRow<Key>(keys, previous, none.data(), before, back, at, restart);
            ForwardRow<Key>(keys + before, previous + before, shape.Row(rowAt(first + t)) + inFirst, within, back, at,
                            restart);
            ForwardRow<Key>(keys + before + within, previous + before + within, none.data(), after, back, at,
                            restart);
        };
        const int outFrom = x0 - e0, outCount = x1 - x0;
        for (int t = 0; t < count; ++t) {
            if (t >= n && t % n == 0) {
                // B of the block just passed, from its last row up.
                const int start = t - n;
                if (backward.empty())
                    backward.assign(std::size_t(n) * stride, 0);
                for (int r = n - 1; r >= 0; --r) {
                    Key* b = backward.data() + std::size_t(r) * stride + pad;
                    // B moves forward along the line: read dx columns on.
                    keysOf(start + r, b, r == n - 1 ? b : b + stride, -dx, Key(r), r == n - 1);
                }
            }
            std::uint8_t* o = out.Row(rowAt(first + t)) + x0;
            std::uint16_t* dep = place + std::size_t(rowAt(first + t)) * W + x0;
            if (t == 0) {
                std::memset(o, 0, std::size_t(outCount));
                std::fill_n(dep, outCount, std::uint16_t(0));
            } else {
                // F at t - 1 from F at t - 2.
                std::swap(f, fPrevious);
                const int r = t - 1;
                keysOf(r, f, fPrevious, dx, Key(r % n), r % n == 0);
                const Key* b = t >= n ? backward.data() + std::size_t((t - n) % n) * stride + pad : empty.data() + pad;
                FinishLineRow<Key>(f + outFrom - dx, b + outFrom - n * dx, o, dep, outCount, t, ((t - 1) / n) * n,
                                   t >= n ? ((t - n) / n) * n : 0);
            }
        }
    };
    // B holds a block of n rows of keys across its band: a long window over
    // a wide view works its columns a band at a time within a budget (each
    // band reading n more), as the pool's threads do anyway.
    constexpr std::size_t BackwardBudget = std::size_t(16) << 20; // bytes
    const int most = std::max(n, int(BackwardBudget / (std::size_t(n) * sizeof(Key))) - n - 2);
    ParallelRows(W, std::max({1, RowsWorthSharing(H), dx != 0 ? 8 * n : 0}), [&](int x0, int x1) {
        for (int from = x0; from < x1; from += most)
            band(from, std::min(x1, from + most));
    });
}
} // namespace

TPoint ExtrudeStep(int angle, int k)
{
    const double a = std::clamp(angle, -720, 720) * std::numbers::pi / 180;
    return TPoint{int(std::nearbyint(k * std::cos(a))), int(std::nearbyint(-k * std::sin(a)))};
}

int ExtrudeReach(const TArtExtrusion& given)
{
    if (!given.Enabled)
        return 0;
    const TArtExtrusion extrusion = Held(given);
    const TPoint far = ExtrudeStep(extrusion.Angle, extrusion.Length);
    return std::max(std::abs(far.X), std::abs(far.Y));
}

void ExtrudeColour(TColor front, TColor back, int depth, int length, std::uint8_t* bgr)
{
    const int from[3] = {GetBValue(front), GetGValue(front), GetRValue(front)};
    const int to[3] = {GetBValue(back), GetGValue(back), GetRValue(back)};
    for (int c = 0; c < 3; ++c)
        bgr[c] = std::uint8_t(length > 0 ? from[c] + (to[c] - from[c]) * depth / length : from[c]);
}

namespace {
// out by the rule, and each pixel's front-most copy as its place in
// `copies` (from 1; 0 where out is 0).
void CopiesMask(const MaskView& shape, const std::vector<TCopy>& copies, const MaskView& out, std::uint16_t* place)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const std::optional<TPoint> line = LineStep(copies);
    if (!line) {
        ExtrudeByCopies(shape, copies, out, place);
        return;
    }
    const int n = int(copies.size());
    const bool narrow = n <= TLineKeys<std::uint16_t>::MostPlaces;
    if (line->Y == 0)
        (narrow ? ExtrudeLevel<std::uint16_t> : ExtrudeLevel<std::uint32_t>)(shape, line->X, n, out, place);
    else
        (narrow ? ExtrudeSloped<std::uint16_t> : ExtrudeSloped<std::uint32_t>)(shape, *line, n, out, place);
}
} // namespace

void ExtrudeMask(const MaskView& shape, const TArtExtrusion& given, const MaskView& out, std::uint16_t* depth)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const std::vector<TCopy> copies = DistinctCopies(Held(given));
    CopiesMask(shape, copies, out, depth);
    std::vector<std::uint16_t> kOf(copies.size() + 1, 0);
    for (std::size_t j = 0; j < copies.size(); ++j)
        kOf[j + 1] = copies[j].K;
    for (std::size_t i = 0; i < std::size_t(W) * std::size_t(H); ++i)
        depth[i] = kOf[depth[i]];
}

namespace {
// The colour kept for each copy: 4 bytes, its B, G, R and a spare.
constexpr std::size_t RampEntry = 4;

ART_WIDE_LOOP void MaxOfRows(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
                             std::uint8_t* __restrict out, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = std::max(a[x], b[x]);
}

// A row of colours from their copies' places, 3 bytes a pixel: each pixel stores
// its ramp entry whole, the next pixel writing over the spare byte, and the
// last only its 3 bytes.
void RampRow(const std::uint16_t* __restrict depth, const std::uint8_t* __restrict ramp, std::uint8_t* __restrict out,
             int n)
{
    for (int x = 0; x + 1 < n; ++x)
        std::memcpy(out + 3 * std::size_t(x), ramp + RampEntry * depth[x], RampEntry);
    if (n > 0)
        std::memcpy(out + 3 * std::size_t(n - 1), ramp + RampEntry * depth[n - 1], 3);
}

// The same, each colour scaled by the side's shading.
void ShadedRampRow(const std::uint16_t* __restrict depth, const std::int8_t* __restrict shade,
                   const std::uint8_t* __restrict ramp, std::uint8_t* __restrict out, int n)
{
    for (int x = 0; x < n; ++x, out += 3) {
        const std::uint8_t* c = ramp + RampEntry * depth[x];
        const int factor = (256 * 127 + 96 * shade[x]) / 127;
        for (int i = 0; i < 3; ++i)
            out[i] = std::uint8_t(std::min(255, c[i] * factor / 256));
    }
}
} // namespace

TArtExtrusionLayer::TArtExtrusionLayer(TArtFont* owner)
    : FOwner(owner)
    , FShape(std::make_unique<TArtMask>(owner))
    , FOut(std::make_unique<TArtMask>(owner))
    , FCaster(std::make_unique<TArtMask>(owner))
{
}

void TArtExtrusionLayer::Build(const TArtMask& shape, int inset, const TArtExtrusion& scaled, const TArtLight& light)
{
    FExtrusion = Held(scaled);
    FLight = light;
    FInset = inset;
    FPad = ExtrudeReach(FExtrusion);
    FShape->AssignPadded(shape, FPad);
    FOut->ShapeLike(*FShape);
    FCaster->ShapeLike(*FShape);
    const MaskView view = FShape->View(), out = FOut->View(), caster = FCaster->View();
    const int W = view.Width, H = view.Height;
    FDepth.resize(std::size_t(std::max(W, 0)) * std::size_t(std::max(H, 0)));
    FCopies = DistinctCopies(FExtrusion);
    CopiesMask(view, FCopies, out, FDepth.data());
    // The shape and its extrusion together cast the shadow.
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            MaxOfRows(view.Row(y), out.Row(y), caster.Row(y), W);
    });
    FRamp.assign(RampEntry * (FCopies.size() + 1), 0);
    for (std::size_t j = 0; j <= FCopies.size(); ++j)
        ExtrudeColour(ColorToRGB(FExtrusion.Front), ColorToRGB(FExtrusion.Back), j ? FCopies[j - 1].K : 0,
                      FExtrusion.Length, &FRamp[RampEntry * j]);
    FShade.clear();
    if (FExtrusion.Shaded && W > 0 && H > 0) {
        // n.l of the side at every extruded pixel: the edge's direction at the
        // source pixel of the front-most copy.
        FShade.assign(std::size_t(W) * std::size_t(H), 0);
        const double angle = FLight.Angle * std::numbers::pi / 180;
        const float lx = float(std::cos(angle)), ly = float(-std::sin(angle));
        ParallelRows(H, std::max(1, RowsWorthSharing(W) / 8), [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::uint16_t place = FDepth[std::size_t(y) * W + x];
                    if (place == 0)
                        continue;
                    const TPoint step = FCopies[place - 1u].Offset;
                    const int sx = x - step.X, sy = y - step.Y;
                    const auto at = [&](int u, int v) {
                        return int(view.Row(std::clamp(v, 0, H - 1))[std::clamp(u, 0, W - 1)]);
                    };
                    // Toward the outside: down the coverage.
                    const int gx = -((at(sx + 1, sy - 1) + 2 * at(sx + 1, sy) + at(sx + 1, sy + 1)) -
                                     (at(sx - 1, sy - 1) + 2 * at(sx - 1, sy) + at(sx - 1, sy + 1)));
                    const int gy = -((at(sx - 1, sy + 1) + 2 * at(sx, sy + 1) + at(sx + 1, sy + 1)) -
                                     (at(sx - 1, sy - 1) + 2 * at(sx, sy - 1) + at(sx + 1, sy - 1)));
                    if (gx == 0 && gy == 0)
                        continue;
                    const float length = std::sqrt(float(gx) * float(gx) + float(gy) * float(gy));
                    const float dot = (float(gx) * lx + float(gy) * ly) / length;
                    FShade[std::size_t(y) * W + x] = std::int8_t(std::clamp(int(dot * 127.0f), -127, 127));
                }
        });
    }
}

void TArtExtrusionLayer::Draw(TArtBlend& blend, TCanvas& canvas, TPoint textAt, std::uint8_t alpha)
{
    const int W = FOut->Width();
    const int offset = FInset + FPad;
    blend.BlendPatternRows(textAt.X - offset, textAt.Y - offset, alpha, *FOut,
                           [&](int r, InkSpan span, std::uint8_t* out) {
                               const std::size_t at = std::size_t(r) * std::size_t(W) + std::size_t(span.First);
                               const int n = span.Last - span.First + 1;
                               if (FShade.empty())
                                   RampRow(FDepth.data() + at, FRamp.data(), out, n);
                               else
                                   ShadedRampRow(FDepth.data() + at, FShade.data() + at, FRamp.data(), out, n);
                           });
    canvas.Brush().Style = bsClear;
}
