/*
 * Builds the masks of the inner shadow, inner glow and inside stroke row by row in parallel. The
 * shadow uses its output plane as working space: the moved outside is written there, thickened by
 * the choke, blurred, and at last weighed by the shape's coverage. Glow and stroke take each pixel
 * directly from its edge distance, counted in sixteenths of a pixel. Settings of shadow and glow
 * pass through Held first, so the arithmetic after it sees bounded values.
 */
#include "engine/ArtInnerEffects.h"

#include "engine/ArtBoxBlur.h"
#include "engine/ArtGlow.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;
// Lengths are held to what the largest scale makes of their ranges.
constexpr int DistanceHeld = 8 * InnerDistanceMax, SizeHeld = 8 * InnerSizeMax;

// Works on a copy, so the caller's settings stay as given. The angle is not held here but in
// InnerShadowOffset.
TArtInnerShadow Held(TArtInnerShadow shadow)
{
    shadow.Opacity = std::clamp(shadow.Opacity, 0, 100);
    shadow.Distance = std::clamp(shadow.Distance, 0, DistanceHeld);
    shadow.Size = std::clamp(shadow.Size, 0, SizeHeld);
    shadow.Choke = std::clamp(shadow.Choke, 0, ChokeMax);
    return shadow;
}

TArtInnerGlow Held(TArtInnerGlow glow)
{
    glow.Opacity = std::clamp(glow.Opacity, 0, 100);
    glow.Size = std::clamp(glow.Size, 0, SizeHeld);
    glow.Choke = std::clamp(glow.Choke, 0, ChokeMax);
    return glow;
}

// The coverage weighed by a mask's value and an opacity.
constexpr std::uint8_t Weigh(int value, int coverage, int opacity)
{
    // 25500 is 255 * 100, and adding half of it rounds to nearest: value 255, coverage 128 and
    // opacity 50 give 64. Full values give exactly 255, so the byte cannot overflow.
    return std::uint8_t((value * coverage * opacity + 12750) / 25500);
}

// The outside of a row moved right by dx (columns beyond the row repeat its
// ends): the edges clamped, the middle a plain copy.
ART_WIDE_LOOP void MovedOutsideRow(const std::uint8_t* __restrict from, std::uint8_t* __restrict out, int n, int dx)
{
    // The middle is where x - dx falls inside the row. For n = 10, dx = 3 gives columns 3..9, and
    // dx = -3 gives 0..6 with 7..9 repeating the last pixel. A move longer than the row leaves no
    // middle at all.
    const int first = std::clamp(dx, 0, n), last = std::clamp(n + dx, first, n);
    for (int x = 0; x < first; ++x)
        out[x] = std::uint8_t(255 - from[0]);
    for (int x = first; x < last; ++x)
        out[x] = std::uint8_t(255 - from[x - dx]);
    for (int x = last; x < n; ++x)
        out[x] = std::uint8_t(255 - from[n - 1]);
}

ART_WIDE_LOOP void WeighRow(std::uint8_t* __restrict values, const std::uint8_t* __restrict coverage, int n,
                            int opacity)
{
    for (int x = 0; x < n; ++x)
        values[x] = Weigh(values[x], coverage[x], opacity);
}

// The glow of a row, weighed: InnerGlowRamp of each inside pixel's
// distance (turned for the centre), `atEdge` for an outside one. The ramp's
// quotient (its dividend below 2^24) is the single float's product with the
// divisor's reciprocal, within one of the exact one, corrected to it in
// integer lanes.
ART_WIDE_LOOP void GlowRow(const std::uint8_t* __restrict coverage, const TEdgeDistance* __restrict edge,
                           std::uint8_t* __restrict out, int n, std::int32_t size16, std::int32_t choke16,
                           bool fromCentre, std::uint8_t atEdge, int opacity)
{
    // At least 1, so that a size equal to the choke does not divide by zero.
    const std::int32_t span = std::max(size16 - choke16, 1);
    const float reciprocal = 1.0f / float(span);
    for (int x = 0; x < n; ++x) {
        const std::int32_t e = std::clamp(std::int32_t(edge[x]), choke16, size16);
        // Half the span is added for rounding, as in InnerGlowRamp; the two must agree. With
        // size16 160, choke16 0 and a distance of 50, the dividend is 28130 and the quotient 175.
        const std::int32_t dividend = 255 * (size16 - e) + span / 2;
        std::int32_t q = std::int32_t(float(dividend) * reciprocal);
        // Two one-step corrections, first down and then up, turn the float estimate into the exact
        // integer quotient.
        q -= q * span > dividend ? 1 : 0;
        q += (q + 1) * span <= dividend ? 1 : 0;
        // The distance held to choke..size makes q the ramp's ends too, but
        // for size = choke (a step): taken with q in every lane, so that the
        // division stays in the vector lanes.
        const std::int32_t ramp = std::max(q, std::int32_t(edge[x]) <= choke16 ? 255 : 0);
        const std::int32_t g = coverage[x] >= InsideThreshold ? (fromCentre ? 255 - ramp : ramp) : atEdge;
        out[x] = Weigh(g, coverage[x], opacity);
    }
}
} // namespace

// The angle points to the light and the shadow goes the other way: 90 degrees and distance 10 give
// (0, 10), straight down; 45 degrees give (-7, 7).
TPoint InnerShadowOffset(int angle, int distance)
{
    const double a = std::clamp(angle, -720, 720) * std::numbers::pi / 180;
    return TPoint{int(std::nearbyint(-distance * std::cos(a))), int(std::nearbyint(distance * std::sin(a)))};
}

// A soft edge one pixel wide, centred on the choke distance: for 2 pixels, a distance of 24
// sixteenths or less gives 255, 32 gives 128, and 40 or more gives 0.
std::uint8_t ChokeCoverage(int chokePixels, std::int32_t edge16)
{
    return std::uint8_t((255 * std::clamp(16 * chokePixels - edge16 + 8, 0, 16) + 8) / 16);
}

std::uint8_t InnerGlowRamp(std::int32_t edge16, std::int32_t size16, std::int32_t choke16)
{
    if (edge16 <= choke16)
        return 255;
    if (edge16 >= size16)
        return 0;
    // The two returns above leave choke16 < edge16 < size16, so the span is positive here, even
    // for a size equal to the choke.
    const std::int32_t span = size16 - choke16;
    return std::uint8_t((255 * (size16 - edge16) + span / 2) / span);
}

int InnerShadowReach(const TArtInnerShadow& given)
{
    if (!given.Enabled)
        return 0;
    const TArtInnerShadow shadow = Held(given);
    return shadow.Distance + shadow.Size + 2;
}

void InnerShadowMask(const MaskView& shape, const TArtInnerShadow& given, const MaskView& out, InnerScratch* scratch)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const TArtInnerShadow shadow = Held(given);
    InnerScratch own;
    // Without a scratch from the caller the buffers last for this call only.
    InnerScratch& s = scratch ? *scratch : own;
    const TPoint offset = InnerShadowOffset(shadow.Angle, shadow.Distance);
    // The size is split between a solid part and a soft one: size 10 with choke 25 gives 2 pixels
    // of growth and 8 of blur.
    const int choke = shadow.Size * shadow.Choke / 100;
    const int blur = shadow.Size - choke;

    // The outside, moved, into `out` (pixels beyond the view repeat its edge).
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            MovedOutsideRow(shape.Row(std::clamp(y - offset.Y, 0, H - 1)), out.Row(y), W, offset.X);
        }
    });
    if (choke > 0) {
        TEdgeDistance* edge = s.Edge.Reserve(std::size_t(W) * std::size_t(H));
        // The distances are measured from `out` as moved, and all of them must be found before the
        // loop below starts changing it. A reach of choke + 1 is enough, because ChokeCoverage is
        // already 0 half a pixel beyond the choke.
        EdgeDistances(out, choke + 1, edge, &s.Distance);
        ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                std::uint8_t* o = out.Row(y);
                const TEdgeDistance* e = edge + std::size_t(y) * W;
                // Only pixels outside the moved shape's edge are raised, and the maximum keeps
                // soft coverage that is already stronger.
                for (int x = 0; x < W; ++x)
                    if (o[x] < InsideThreshold)
                        o[x] = std::max(o[x], ChokeCoverage(choke, e[x]));
            }
        });
    }
    for (int pass = 0; pass < 3; ++pass)
        BoxBlurBytes(out, GlowBoxRadius(blur, pass), s.Plane);
    // Weighing comes last because the blur spreads over the glyph edges: the shape's coverage cuts
    // the shadow back to the text, and pixels without coverage become 0.
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            WeighRow(out.Row(y), shape.Row(y), W, shadow.Opacity);
    });
}

int InnerGlowReach(const TArtInnerGlow& glow) { return Held(glow).Size + 1; }

void InnerGlowMask(const MaskView& shape, const TArtInnerGlow& glow, const MaskView& out, InnerScratch* scratch)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    InnerScratch own;
    InnerScratch& s = scratch ? *scratch : own;
    TEdgeDistance* edge = s.Edge.Reserve(std::size_t(W) * std::size_t(H));
    // Finds the distances with just the reach this glow needs, then leaves the ramp to the
    // overload below. Callers that already have distances can use that one directly.
    EdgeDistances(shape, InnerGlowReach(glow), edge, &s.Distance);
    InnerGlowMask(shape, edge, glow, out);
}

void InnerGlowMask(const MaskView& shape, const TEdgeDistance* edge, const TArtInnerGlow& given, const MaskView& out)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const TArtInnerGlow glow = Held(given);
    const std::int32_t size16 = 16 * glow.Size;
    // In sixteenths: size 10 and choke 25 give 160 and 40, so the glow is full for 2.5 pixels and
    // fades over the next 7.5.
    const std::int32_t choke16 = size16 * glow.Choke / 100;
    // Pixels below half coverage, the soft rim of a glyph, count as lying on the edge: full glow
    // from the edge, none from the centre.
    const std::uint8_t atEdge = glow.FromCentre ? 0 : 255;
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            GlowRow(shape.Row(y), edge + std::size_t(y) * W, out.Row(y), W, size16, choke16, glow.FromCentre, atEdge,
                    glow.Opacity);
    });
}

// `edge` holds Width entries per row without padding. The minimum keeps the band from exceeding
// the glyph's own coverage, and rim pixels below the threshold keep theirs, so the stroke's outer
// edge stays as smooth as the text's.
void InsideStrokeMask(const MaskView& shape, const TEdgeDistance* edge, int width, const MaskView& out)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    ParallelRows(H, std::max(1, RowsWorthSharing(W)), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* c = shape.Row(y);
            const TEdgeDistance* e = edge + std::size_t(y) * W;
            std::uint8_t* o = out.Row(y);
            for (int x = 0; x < W; ++x)
                o[x] = c[x] >= InsideThreshold ? std::min(c[x], ChokeCoverage(width, e[x])) : c[x];
        }
    });
}
