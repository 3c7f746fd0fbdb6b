#include "engine/ArtBevel.h"

#include "engine/ArtBoxBlur.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;

// The slope's profile over t in 0..span (sixteenths): rising from 0 to span.
std::int32_t Profile(TBevelTechnique technique, std::int32_t t, std::int32_t span)
{
    if (technique == TBevelTechnique::Chisel)
        return t;
    return std::int32_t(IntegerSqrt(std::uint64_t(t) * std::uint64_t(2 * std::int64_t(span) - t)));
}


// Sizes are held to what the largest scale makes of the ranges.
constexpr int SizeHeld = 8 * BevelSizeMax, SoftenHeld = 8 * BevelSoftenMax;

TArtBevel Held(TArtBevel bevel)
{
    bevel.Depth = std::clamp(bevel.Depth, BevelDepthMin, BevelDepthMax);
    bevel.Size = std::clamp(bevel.Size, 0, SizeHeld);
    bevel.Soften = std::clamp(bevel.Soften, 0, SoftenHeld);
    bevel.HighlightOpacity = std::clamp(bevel.HighlightOpacity, 0, 100);
    bevel.ShadowOpacity = std::clamp(bevel.ShadowOpacity, 0, 100);
    if (std::uint8_t(bevel.Style) > std::uint8_t(TBevelStyle::Pillow))
        bevel.Style = TBevelStyle::Inner;
    if (std::uint8_t(bevel.Technique) > std::uint8_t(TBevelTechnique::Chisel))
        bevel.Technique = TBevelTechnique::Smooth;
    return bevel;
}

} // namespace

int BevelBoxRadius(const TArtBevel& bevel) { return std::clamp(bevel.Soften, 0, SoftenHeld) + 1; }

int BevelOutsideReach(const TArtBevel& given)
{
    if (!given.Enabled)
        return 0;
    const TArtBevel bevel = Held(given);
    switch (bevel.Style) {
    case TBevelStyle::Outer:
        return bevel.Size + BevelBoxRadius(bevel);
    case TBevelStyle::Emboss:
    case TBevelStyle::Pillow:
        return (bevel.Size + 1) / 2 + BevelBoxRadius(bevel);
    default:
        return 0;
    }
}

std::int32_t BevelHeight(TBevelStyle style, TBevelTechnique technique, std::int32_t size16, bool inside,
                         std::int32_t edge16)
{
    const std::int32_t half = size16 / 2;
    switch (style) {
    case TBevelStyle::Inner:
        return inside ? Profile(technique, std::min(edge16, size16), size16) : 0;
    case TBevelStyle::Outer:
        return inside ? size16 : Profile(technique, size16 - std::min(edge16, size16), size16);
    case TBevelStyle::Emboss:
        return inside ? half + Profile(technique, std::min(edge16, half), half)
                      : Profile(technique, half - std::min(edge16, half), half);
    case TBevelStyle::Pillow:
        return Profile(technique, std::min(edge16, half), half);
    }
    return 0;
}

TBevelLight::TBevelLight(const TArtLight& light, int depth)
{
    const double angle = std::clamp(light.Angle, -LightAngleMax, LightAngleMax) * std::numbers::pi / 180;
    const double altitude = std::clamp(light.Altitude, 0, LightAltitudeMax) * std::numbers::pi / 180;
    X = float(std::cos(altitude) * std::cos(angle));
    Y = float(-std::cos(altitude) * std::sin(angle)); // rows count down
    Z = light.Altitude >= LightAltitudeMax ? 1.0f : float(std::sin(altitude));
    Gain = float(std::clamp(depth, BevelDepthMin, BevelDepthMax) / 12800.0);
    ToHighlight = Z < 1.0f ? 255.0f / (1.0f - Z) : 0.0f;
    ToShadow = Z > 0.0f ? 255.0f / Z : 255.0f;
}

namespace {
// A row of shades, weighed by their regions and opacities: single
// precision, in the order of operations the rule gives and without fused
// steps, so that the vector copies give the same bytes as one pixel at a
// time (BevelShade runs this loop over one pixel). The region is the
// coverage (Kind 1), what it leaves (2) or all of the pixel (0), whose
// weight (v 255 o + 12750) / 25500 is (v o + 50) / 100, worked in 16-bit
// lanes: the high half of the product with ceil(2^21 / 100), shifted by 5,
// is exact below 43690.
template <int Kind>
ART_WIDE_LOOP void
ShadeRow(const std::int32_t* __restrict gx, const std::int32_t* __restrict gy, const std::uint8_t* __restrict coverage,
         std::uint8_t* __restrict highlight, std::uint8_t* __restrict shadow, int n, TBevelLight light,
         std::int32_t highlightOpacity, std::int32_t shadowOpacity)
{
    const auto byHundred = [](std::int32_t v) {
        return std::uint8_t(std::uint16_t((std::uint32_t(std::uint16_t(v)) * 20972u) >> 16) >> 5);
    };
    for (int x = 0; x < n; ++x) {
        const float nx = -float(gx[x]) * light.Gain;
        const float ny = -float(gy[x]) * light.Gain;
        const float s = (nx * light.X + ny * light.Y + light.Z) / __builtin_sqrtf(nx * nx + ny * ny + 1.0f);
        // Rounded half up (a value below 0 truncates to at most 0), then
        // held to a byte: the same as holding first, in integer lanes.
        const std::int32_t hi = std::clamp(std::int32_t((s - light.Z) * light.ToHighlight + 0.5f), 0, 255);
        const std::int32_t sh = std::clamp(std::int32_t((light.Z - s) * light.ToShadow + 0.5f), 0, 255);
        if constexpr (Kind == 0) {
            highlight[x] = byHundred(hi * highlightOpacity + 50);
            shadow[x] = byHundred(sh * shadowOpacity + 50);
        } else {
            const std::int32_t region = Kind == 1 ? coverage[x] : 255 - coverage[x];
            highlight[x] = std::uint8_t((hi * region * highlightOpacity + 12750) / 25500);
            shadow[x] = std::uint8_t((sh * region * shadowOpacity + 12750) / 25500);
        }
    }
}
} // namespace

namespace {
// The Sobel differences of a row of heights from the rows above and below
// it, the columns beyond the row repeating its ends.
ART_WIDE_LOOP void SobelRow(const std::int32_t* __restrict up, const std::int32_t* __restrict mid,
                            const std::int32_t* __restrict down, std::int32_t* __restrict gx,
                            std::int32_t* __restrict gy, int n)
{
    const auto at = [&](int x, int l, int r) {
        gx[x] = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
        gy[x] = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
    };
    at(0, 0, std::min(1, n - 1));
    for (int x = 1; x + 1 < n; ++x) {
        gx[x] = (up[x + 1] + 2 * mid[x + 1] + down[x + 1]) - (up[x - 1] + 2 * mid[x - 1] + down[x - 1]);
        gy[x] = (down[x - 1] + 2 * down[x] + down[x + 1]) - (up[x - 1] + 2 * up[x] + up[x + 1]);
    }
    if (n > 1)
        at(n - 1, n - 2, n - 1);
}

// The smooth profile at t of 0..span (at most 16 SizeHeld, so that
// t (2 span - t) stays below 2^31): the single float's root, within one of
// the exact one for such values, corrected to it in integer lanes. For a
// span of at most ShortSpan the value is below 2^16, where the float's
// root, rounded to nearest, is never as near the next integer as to cross
// it: its whole part is the exact root without correction.
constexpr std::int32_t ShortSpan = 255;
template <bool Short>
inline std::int32_t SmoothProfile(std::int32_t t, std::int32_t span)
{
    const std::uint32_t target = std::uint32_t(t * (2 * span - t));
    std::uint32_t root = std::uint32_t(std::int32_t(__builtin_sqrtf(float(std::int32_t(target)))));
    if constexpr (!Short) {
        root -= root * root > target ? 1u : 0u;
        root += (root + 1) * (root + 1) <= target ? 1u : 0u;
    }
    return std::int32_t(root);
}

enum class TProfileKind { Chisel, Smooth, ShortSmooth };

// A row of the surface from its edge distances (BevelHeight gives the same
// values one at a time); one copy a style and technique, so that none asks
// which each pixel.
template <TBevelStyle Style, TProfileKind Kind>
ART_WIDE_LOOP void HeightRow(const std::uint8_t* __restrict row, const TEdgeDistance* __restrict edge,
                             std::int32_t* __restrict h, int n, std::int32_t span, std::int32_t sign)
{
    const auto profile = [span](std::int32_t t) {
        if constexpr (Kind == TProfileKind::Chisel)
            return t;
        else
            return SmoothProfile<Kind == TProfileKind::ShortSmooth>(t, span);
    };
    for (int x = 0; x < n; ++x) {
        const bool inside = row[x] >= InsideThreshold;
        const std::int32_t t = std::min(std::int32_t(edge[x]), span);
        std::int32_t v = 0;
        if constexpr (Style == TBevelStyle::Inner)
            v = inside ? profile(t) : 0;
        else if constexpr (Style == TBevelStyle::Outer)
            v = inside ? span : profile(span - t);
        else if constexpr (Style == TBevelStyle::Emboss)
            v = (inside ? span : 0) + profile(inside ? t : span - t);
        else
            v = profile(t);
        h[x] = sign * v;
    }
}

// Whether a stretch of differences is all flat, where the shading gives
// neither mask.
ART_WIDE_LOOP bool FlatStretch(const std::int32_t* __restrict gx, const std::int32_t* __restrict gy, int n)
{
    std::int32_t any = 0;
    for (int x = 0; x < n; ++x)
        any |= gx[x] | gy[x];
    return any == 0;
}

template <TBevelStyle Style>
void HeightRow(bool smooth, const std::uint8_t* row, const TEdgeDistance* edge, std::int32_t* h, int n,
               std::int32_t span, std::int32_t sign)
{
    const auto heights = !smooth           ? HeightRow<Style, TProfileKind::Chisel>
                         : span <= ShortSpan ? HeightRow<Style, TProfileKind::ShortSmooth>
                                             : HeightRow<Style, TProfileKind::Smooth>;
    heights(row, edge, h, n, span, sign);
}

} // namespace

TBevelShade BevelShade(std::int64_t gx, std::int64_t gy, const TBevelLight& light)
{
    const std::int32_t x = std::int32_t(gx), y = std::int32_t(gy);
    TBevelShade shade;
    ShadeRow<0>(&x, &y, nullptr, &shade.Highlight, &shade.Shadow, 1, light, 100, 100);
    return shade;
}

int BevelReach(const TArtBevel& given)
{
    // The slopes read distances up to their span (emboss and pillow half
    // the size); with a reach R every pixel's distance is its true one or at
    // least 16 R - 8 sixteenths, so R = span + 1 pixel tells every slope's
    // pixel apart and holds the rest at its top.
    const TArtBevel bevel = Held(given);
    const bool halves = bevel.Style == TBevelStyle::Emboss || bevel.Style == TBevelStyle::Pillow;
    return (halves ? (bevel.Size + 1) / 2 : bevel.Size) + 1;
}

void BevelMasks(const MaskView& shape, const TArtBevel& bevel, const TArtLight& light, const MaskView& highlight,
                const MaskView& shadow, BevelScratch* scratch)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    BevelScratch own;
    BevelScratch& s = scratch ? *scratch : own;
    TEdgeDistance* edge = s.Edge.Reserve(std::size_t(W) * std::size_t(H));
    // Far enough that every pixel on a slope has its true distance.
    EdgeDistances(shape, BevelReach(bevel), edge, &s.Distance);
    BevelMasks(shape, edge, bevel, light, highlight, shadow);
}

void BevelMasks(const MaskView& shape, const TEdgeDistance* edge, const TArtBevel& given, const TArtLight& light,
                const MaskView& highlight, const MaskView& shadow)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const TArtBevel bevel = Held(given);
    // The surface from the distances: the style's few cases.
    const std::int32_t size16 = 16 * bevel.Size;
    const bool halves = bevel.Style == TBevelStyle::Emboss || bevel.Style == TBevelStyle::Pillow;
    const std::int32_t span = halves ? size16 / 2 : size16;
    const bool smooth = bevel.Technique == TBevelTechnique::Smooth;
    const std::int32_t sign = bevel.Down ? -1 : 1;
    const auto heightRow = [&](int y, std::int32_t* h) {
        const std::uint8_t* row = shape.Row(y);
        const TEdgeDistance* e = edge + std::size_t(y) * W;
        switch (bevel.Style) {
        case TBevelStyle::Inner:
            HeightRow<TBevelStyle::Inner>(smooth, row, e, h, W, span, sign);
            break;
        case TBevelStyle::Outer:
            HeightRow<TBevelStyle::Outer>(smooth, row, e, h, W, span, sign);
            break;
        case TBevelStyle::Emboss:
            HeightRow<TBevelStyle::Emboss>(smooth, row, e, h, W, span, sign);
            break;
        case TBevelStyle::Pillow:
            HeightRow<TBevelStyle::Pillow>(smooth, row, e, h, W, span, sign);
            break;
        }
    };
    // Always at least a 3-tap box: it takes away the steps that the pixel
    // grid leaves in the distances, which the slopes' differences would
    // otherwise show as streaks.
    const int r = BevelBoxRadius(bevel);

    const TBevelLight lit(light, bevel.Depth);
    const bool inner = bevel.Style == TBevelStyle::Inner;
    const bool outer = bevel.Style == TBevelStyle::Outer;
    // Bands long enough that the rows worked again at their ends are few.
    ParallelRows(H, std::max(RowsWorthSharing(W) / 2, 4 * r + 4), [&](int begin, int end) {
        // Each band of rows makes its surface, blurs it and shades it a row
        // at a time, each row read while it is in the cache: a ring of the
        // rows blurred along (the column window's 2 r + 1 and the next),
        // and of the last three blurred rows for the differences. A band
        // works the few rows of surface beyond its ends again.
        const std::size_t w = std::size_t(W);
        const int ringRows = 2 * r + 2;
        THeightBlurRows blur(W, r);
        std::vector<std::int32_t> along(std::size_t(ringRows) * w), sum(w, 0), blurred(3 * w);
        std::vector<std::int32_t> gx(w), gy(w);
        const auto shadeRow = [&](int y, const std::int32_t* up, const std::int32_t* mid, const std::int32_t* down) {
            const std::uint8_t* row = shape.Row(y);
            SobelRow(up, mid, down, gx.data(), gy.data(), W);
            std::uint8_t* hi = highlight.Row(y);
            std::uint8_t* sh = shadow.Row(y);
            // Far from the edges the surface is flat: its stretches are only
            // cleared, the rest shaded.
            const auto shade = [&](int from, int to) {
                const int n = to - from;
                if (n <= 0)
                    return;
                const auto shadeStretch = inner ? ShadeRow<1> : outer ? ShadeRow<2> : ShadeRow<0>;
                shadeStretch(gx.data() + from, gy.data() + from, row + from, hi + from, sh + from, n, lit,
                             bevel.HighlightOpacity, bevel.ShadowOpacity);
            };
            constexpr int Stretch = 64;
            int from = 0;
            for (int x = 0; x < W; x += Stretch) {
                const int n = std::min(Stretch, W - x);
                if (!FlatStretch(gx.data() + x, gy.data() + x, n))
                    continue;
                shade(from, x);
                std::memset(hi + x, 0, std::size_t(n));
                std::memset(sh + x, 0, std::size_t(n));
                from = x + n;
            }
            shade(from, W);
        };
        const int firstBlurred = std::max(begin - 1, 0), lastBlurred = std::min(end, H - 1);
        const auto alongRow = [&](int i) {
            return along.data() + std::size_t((i - (firstBlurred - r)) % ringRows) * w;
        };
        const auto makeAlong = [&](int i) {
            heightRow(std::clamp(i, 0, H - 1), blur.Row());
            blur.BlurRow(alongRow(i));
        };
        const auto blurredRow = [&](int y) { return blurred.data() + std::size_t(y % 3) * w; };
        for (int i = firstBlurred - r; i <= firstBlurred + r; ++i) {
            makeAlong(i);
            const std::int32_t* a = alongRow(i);
            for (std::size_t x = 0; x < w; ++x)
                sum[x] += a[x];
        }
        int next = begin; // the next row to shade
        for (int j = firstBlurred; j <= lastBlurred; ++j) {
            const bool more = j < lastBlurred;
            if (more)
                makeAlong(j + r + 1);
            // The last step moves no window on: its row after is its first.
            blur.ColumnStep(blurredRow(j), sum.data(), alongRow(more ? j + r + 1 : j - r), alongRow(j - r));
            for (; next < end && std::min(next + 1, H - 1) <= j; ++next)
                shadeRow(next, blurredRow(std::max(next - 1, 0)), blurredRow(next), blurredRow(std::min(next + 1, H - 1)));
        }
    });
}
