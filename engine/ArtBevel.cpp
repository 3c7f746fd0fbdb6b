#include "engine/ArtBevel.h"

#include "engine/ArtParallel.h"

#include <algorithm>
#include <cmath>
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

// floor(n / d) for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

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

// One pass of the box of 2 r + 1 taps along the rows of `in` into `out`
// (edge values repeated): running sums, so the cost is the same for any r.
void BoxRows(const std::int32_t* in, std::int32_t* out, int W, int H, int r)
{
    const std::int64_t taps = 2 * std::int64_t(r) + 1;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::int32_t* row = in + std::size_t(y) * W;
            std::int32_t* o = out + std::size_t(y) * W;
            const auto at = [&](int x) { return std::int64_t(row[std::clamp(x, 0, W - 1)]); };
            std::int64_t sum = 0;
            for (int x = -r; x <= r; ++x)
                sum += at(x);
            for (int x = 0; x < W; ++x) {
                o[x] = std::int32_t(FloorDiv(sum + taps / 2, taps));
                sum += at(x + r + 1) - at(x - r);
            }
        }
    });
}

// The same down the columns, a row at a time (memory order).
void BoxColumns(const std::int32_t* in, std::int32_t* out, int W, int H, int r)
{
    const std::int64_t taps = 2 * std::int64_t(r) + 1;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        std::vector<std::int64_t> sum(static_cast<std::size_t>(W));
        for (int y = begin; y < end; ++y) {
            std::fill(sum.begin(), sum.end(), 0);
            for (int k = y - r; k <= y + r; ++k) {
                const std::int32_t* row = in + std::size_t(std::clamp(k, 0, H - 1)) * W;
                for (int x = 0; x < W; ++x)
                    sum[std::size_t(x)] += row[x];
            }
            std::int32_t* o = out + std::size_t(y) * W;
            for (int x = 0; x < W; ++x)
                o[x] = std::int32_t(FloorDiv(sum[std::size_t(x)] + taps / 2, taps));
        }
    });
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
    X = std::cos(altitude) * std::cos(angle);
    Y = -std::cos(altitude) * std::sin(angle); // rows count down
    Z = light.Altitude >= LightAltitudeMax ? 1.0 : std::sin(altitude);
    Gain = std::clamp(depth, BevelDepthMin, BevelDepthMax) / 12800.0;
}

TBevelShade BevelShade(std::int64_t gx, std::int64_t gy, const TBevelLight& light)
{
    if (gx == 0 && gy == 0)
        return {};
    const double nx = -double(gx) * light.Gain;
    const double ny = -double(gy) * light.Gain;
    const double s = (nx * light.X + ny * light.Y + light.Z) / std::sqrt(nx * nx + ny * ny + 1.0);
    const auto byte = [](double v) { return std::uint8_t(std::nearbyint(255.0 * std::clamp(v, 0.0, 1.0))); };
    TBevelShade shade;
    if (light.Z < 1.0)
        shade.Highlight = byte((s - light.Z) / (1.0 - light.Z));
    shade.Shadow = byte(light.Z > 0.0 ? (light.Z - s) / light.Z : -s);
    return shade;
}

void BevelMasks(const MaskView& shape, const TArtBevel& given, const TArtLight& light, const MaskView& highlight,
                const MaskView& shadow, BevelScratch* scratch)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const TArtBevel bevel = Held(given);
    BevelScratch own;
    BevelScratch& s = scratch ? *scratch : own;
    const std::size_t count = std::size_t(W) * std::size_t(H);
    std::int32_t* edge = s.Edge.Reserve(count);
    std::int32_t* height = s.Height.Reserve(count);
    EdgeDistances(shape, edge, &s.Distance);

    const std::int32_t size16 = 16 * bevel.Size;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* row = shape.Row(y);
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + x;
                const std::int32_t h =
                    BevelHeight(bevel.Style, bevel.Technique, size16, row[x] >= InsideThreshold, edge[i]);
                height[i] = bevel.Down ? -h : h;
            }
        }
    });
    // Always at least a 3-tap box: it takes away the steps that the pixel
    // grid leaves in the distances, which the slopes' differences would
    // otherwise show as streaks.
    std::int32_t* blurred = s.Blurred.Reserve(count);
    BoxRows(height, blurred, W, H, BevelBoxRadius(bevel));
    BoxColumns(blurred, height, W, H, BevelBoxRadius(bevel));

    const TBevelLight lit(light, bevel.Depth);
    const bool inner = bevel.Style == TBevelStyle::Inner;
    const bool outer = bevel.Style == TBevelStyle::Outer;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::int32_t* up = height + std::size_t(std::max(y - 1, 0)) * W;
            const std::int32_t* mid = height + std::size_t(y) * W;
            const std::int32_t* down = height + std::size_t(std::min(y + 1, H - 1)) * W;
            const std::uint8_t* row = shape.Row(y);
            std::uint8_t* hi = highlight.Row(y);
            std::uint8_t* sh = shadow.Row(y);
            for (int x = 0; x < W; ++x) {
                const int l = std::max(x - 1, 0), r = std::min(x + 1, W - 1);
                const std::int64_t gx = (std::int64_t(up[r]) + 2 * std::int64_t(mid[r]) + down[r]) -
                                        (std::int64_t(up[l]) + 2 * std::int64_t(mid[l]) + down[l]);
                const std::int64_t gy = (std::int64_t(down[l]) + 2 * std::int64_t(down[x]) + down[r]) -
                                        (std::int64_t(up[l]) + 2 * std::int64_t(up[x]) + up[r]);
                const TBevelShade shade = BevelShade(gx, gy, lit);
                const int region = inner ? row[x] : outer ? 255 - row[x] : 255;
                hi[x] = BevelWeight(shade.Highlight, region, bevel.HighlightOpacity);
                sh[x] = BevelWeight(shade.Shadow, region, bevel.ShadowOpacity);
            }
        }
    });
}
