#include "artfont/ArtStroke.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;
constexpr std::int16_t NoOffset = INT16_MIN;

// For every pixel, the signed row offset of the nearest inside pixel in its
// own column (ties: the upper one) and that pixel's coverage; NoOffset when
// there is none within `reach` rows (such a pixel is farther than reach
// anyway, and the rule gives it 0). Two sweeps a row at a time, so the image
// is read in memory order.
void NearestInColumns(const MaskView& mask, int reach, std::vector<std::int16_t>& offset,
                      std::vector<std::uint8_t>& coverage)
{
    const int W = mask.Width;
    const int H = mask.Height;
    constexpr int None = -1;
    std::vector<int> last(static_cast<std::size_t>(W), None);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = mask.Row(y);
        std::int16_t* out = offset.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            if (row[x] >= InsideThreshold)
                last[x] = y;
            out[x] = last[x] != None && y - last[x] <= reach ? static_cast<std::int16_t>(last[x] - y) : NoOffset;
        }
    }
    std::fill(last.begin(), last.end(), None);
    for (int y = H - 1; y >= 0; --y) {
        const std::uint8_t* row = mask.Row(y);
        std::int16_t* out = offset.data() + std::size_t(y) * W;
        std::uint8_t* cover = coverage.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            if (row[x] >= InsideThreshold)
                last[x] = y;
            // The one below wins only when strictly nearer than the one above.
            if (last[x] != None && last[x] - y <= reach && (out[x] == NoOffset || last[x] - y < -out[x]))
                out[x] = static_cast<std::int16_t>(last[x] - y);
            cover[x] = out[x] == NoOffset ? 0 : mask.Row(y + out[x])[x];
        }
    }
}

// Lower envelope of the parabolas (x - v)^2 + f(v) over the columns v that
// have a candidate (Felzenszwalb and Huttenlocher). For every x it yields the
// column of least (x - v)^2 + f(v), the leftmost on ties: a query at an
// intersection stays on the left parabola, and a parabola that is least only
// at a point where its left neighbour ties is dropped. Intersections are kept
// as exact fractions and compared by cross-multiplying.
class ParabolaEnvelope {
public:
    explicit ParabolaEnvelope(int width)
        : FColumns(static_cast<std::size_t>(width))
        , FNumerators(static_cast<std::size_t>(width))
        , FDenominators(static_cast<std::size_t>(width))
    {
    }

    // f[v] < 0 marks a column without a candidate. Returns false when no
    // column has one.
    bool Build(const std::int64_t* f, int width)
    {
        FCount = 0;
        for (int v = 0; v < width; ++v) {
            if (f[v] < 0)
                continue;
            std::int64_t num = 0, den = 1;
            while (FCount > 0) {
                const int u = FColumns[FCount - 1];
                num = (f[v] + std::int64_t(v) * v) - (f[u] + std::int64_t(u) * u);
                den = 2 * std::int64_t(v - u);
                // The first entry starts at minus infinity and is never dropped
                // for a tie-free reason: compare only with finite starts.
                if (FCount > 1 && num * FDenominators[FCount - 1] <= FNumerators[FCount - 1] * den)
                    --FCount;
                else
                    break;
            }
            FColumns[FCount] = v;
            FNumerators[FCount] = num;
            FDenominators[FCount] = den;
            ++FCount;
        }
        return FCount > 0;
    }

    // Queries must come in increasing x.
    void Rewind() { FAt = 0; }
    int Nearest(int x)
    {
        while (FAt + 1 < FCount && FNumerators[FAt + 1] < std::int64_t(x) * FDenominators[FAt + 1])
            ++FAt;
        return FColumns[FAt];
    }

private:
    std::vector<int> FColumns;
    std::vector<std::int64_t> FNumerators; // entry k is least from num / den on
    std::vector<std::int64_t> FDenominators;
    int FCount = 0;
    int FAt = 0;
};
} // namespace

std::uint8_t StrokeCoverage(int width, std::uint8_t coverage, std::int64_t squaredDistance)
{
    const double t = double(width) + double(coverage) / 255.0 - std::sqrt(double(squaredDistance));
    return static_cast<std::uint8_t>(std::lround(255.0 * std::clamp(t, 0.0, 1.0)));
}

void StrokeMask(const MaskView& mask, int width)
{
    const int W = mask.Width;
    const int H = mask.Height;
    if (width <= 0 || W <= 0 || H <= 0 || !mask.Top)
        return;
    // Beyond width + 1 the rule gives 0; within width - 1 it gives 255 (the
    // nearest inside pixel has coverage of at least one half).
    const int reach = std::min(width + 1, int(INT16_MAX));
    const std::int64_t far = std::int64_t(reach) * reach;
    const std::int64_t near = std::int64_t(width - 1) * (width - 1);
    const std::size_t pixels = std::size_t(W) * std::size_t(H);
    std::vector<std::int16_t> offset(pixels);
    std::vector<std::uint8_t> coverage(pixels);
    NearestInColumns(mask, reach, offset, coverage);

    ParabolaEnvelope envelope(W);
    std::vector<std::int64_t> f(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const std::int16_t* dy = offset.data() + std::size_t(y) * W;
        const std::uint8_t* cover = coverage.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x)
            f[x] = dy[x] == NoOffset ? -1 : std::int64_t(dy[x]) * dy[x];
        if (!envelope.Build(f.data(), W))
            continue;
        envelope.Rewind();
        std::uint8_t* out = mask.Row(y);
        for (int x = 0; x < W; ++x) {
            const int v = envelope.Nearest(x);
            const std::int64_t d2 = std::int64_t(x - v) * (x - v) + f[v];
            if (d2 > far || out[x] == 255)
                continue;
            out[x] = d2 <= near ? 255 : std::max(out[x], StrokeCoverage(width, cover[v], d2));
        }
    }
}
