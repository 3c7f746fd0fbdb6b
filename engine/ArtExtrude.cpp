#include "engine/ArtExtrude.h"

#include "engine/ArtBlend.h"
#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {
constexpr int LengthHeld = 8 * ExtrudeLengthMax;

TArtExtrusion Held(TArtExtrusion extrusion)
{
    extrusion.Length = std::clamp(extrusion.Length, 0, LengthHeld);
    return extrusion;
}

// One copy of a source row over an output row: where it covers more, it
// wins, and the depth becomes k.
ART_WIDE_LOOP void MaxRow(std::uint8_t* __restrict out, std::uint16_t* __restrict depth,
                          const std::uint8_t* __restrict source, int n, std::uint16_t k)
{
    for (int x = 0; x < n; ++x) {
        const bool wins = source[x] > out[x];
        out[x] = wins ? source[x] : out[x];
        depth[x] = wins ? k : depth[x];
    }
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

void ExtrudeMask(const MaskView& shape, const TArtExtrusion& given, const MaskView& out, std::uint16_t* depth)
{
    const int W = shape.Width, H = shape.Height;
    if (W <= 0 || H <= 0)
        return;
    const TArtExtrusion extrusion = Held(given);
    std::vector<TPoint> steps;
    for (int k = 1; k <= extrusion.Length; ++k)
        steps.push_back(ExtrudeStep(extrusion.Angle, k));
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
            std::uint16_t* d = depth + std::size_t(y) * W;
            std::memset(o, 0, std::size_t(W));
            std::fill_n(d, W, std::uint16_t(0));
            for (std::size_t i = 0; i < steps.size(); ++i) {
                const TPoint step = steps[i];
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
    ExtrudeMask(view, FExtrusion, out, FDepth.data());
    // The shape and its extrusion together cast the shadow.
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* a = view.Row(y);
        const std::uint8_t* b = out.Row(y);
        std::uint8_t* c = caster.Row(y);
        for (int x = 0; x < W; ++x)
            c[x] = std::max(a[x], b[x]);
    }
    FRamp.resize(3 * (std::size_t(FExtrusion.Length) + 1));
    for (int k = 0; k <= FExtrusion.Length; ++k)
        ExtrudeColour(ColorToRGB(FExtrusion.Front), ColorToRGB(FExtrusion.Back), k, FExtrusion.Length,
                      &FRamp[3 * std::size_t(k)]);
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
                    const std::uint16_t k = FDepth[std::size_t(y) * W + x];
                    if (k == 0)
                        continue;
                    const TPoint step = ExtrudeStep(FExtrusion.Angle, k);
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
                               const std::size_t row = std::size_t(r) * std::size_t(W);
                               for (int x = span.First; x <= span.Last; ++x, out += 3) {
                                   const std::uint8_t* c = &FRamp[3 * std::size_t(FDepth[row + x])];
                                   if (FShade.empty()) {
                                       std::memcpy(out, c, 3);
                                       continue;
                                   }
                                   const int factor = (256 * 127 + 96 * FShade[row + x]) / 127;
                                   for (int i = 0; i < 3; ++i)
                                       out[i] = std::uint8_t(std::min(255, c[i] * factor / 256));
                               }
                           });
    canvas.Brush().Style = bsClear;
}
