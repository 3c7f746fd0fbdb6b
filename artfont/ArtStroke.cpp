#include "artfont/ArtStroke.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;
constexpr std::int32_t NoRow = -1;

// For every pixel, the row of the nearest inside pixel in its own column
// (ties: the upper one) and that pixel's coverage; NoRow for a column
// without an inside pixel. Two sweeps a row at a time, so the image is read
// in memory order.
void NearestInColumns(const MaskView& mask, std::vector<std::int32_t>& nearestRow,
                      std::vector<std::uint8_t>& nearestCoverage)
{
    const int W = mask.Width;
    const int H = mask.Height;
    std::vector<std::int32_t> last(std::size_t(W), NoRow);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* row = mask.Row(y);
        std::int32_t* out = nearestRow.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            if (row[x] >= InsideThreshold)
                last[x] = y;
            out[x] = last[x];
        }
    }
    std::fill(last.begin(), last.end(), NoRow);
    for (int y = H - 1; y >= 0; --y) {
        const std::uint8_t* row = mask.Row(y);
        std::int32_t* out = nearestRow.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x) {
            if (row[x] >= InsideThreshold)
                last[x] = y;
            // The one below wins only when strictly nearer than the one above.
            if (last[x] != NoRow && (out[x] == NoRow || last[x] - y < y - out[x]))
                out[x] = last[x];
        }
    }
    for (int y = 0; y < H; ++y) {
        const std::int32_t* rows = nearestRow.data() + std::size_t(y) * W;
        std::uint8_t* cover = nearestCoverage.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x)
            cover[x] = rows[x] == NoRow ? 0 : mask.Row(rows[x])[x];
    }
}

// Lower envelope of the parabolas (x - v)^2 + f(v) over the columns v that
// have a candidate (Felzenszwalb and Huttenlocher). For every x it yields the
// column of least (x - v)^2 + f(v), the leftmost on ties: a query at an
// intersection stays on the left parabola, and a parabola that is least only
// at a point where its left neighbour ties is dropped.
class ParabolaEnvelope {
public:
    explicit ParabolaEnvelope(int width)
        : FColumns(std::size_t(width))
        , FStarts(std::size_t(width) + 1)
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
            double s = -std::numeric_limits<double>::infinity();
            while (FCount > 0) {
                const int u = FColumns[FCount - 1];
                // Integers below 2^53 divide exactly enough: distinct
                // intersections differ far more than a double's rounding.
                s = double((f[v] + std::int64_t(v) * v) - (f[u] + std::int64_t(u) * u)) / double(2 * (v - u));
                if (s <= FStarts[FCount - 1])
                    --FCount;
                else
                    break;
            }
            if (FCount == 0)
                s = -std::numeric_limits<double>::infinity();
            FColumns[FCount] = v;
            FStarts[FCount] = s;
            ++FCount;
        }
        return FCount > 0;
    }

    // Queries must come in increasing x.
    void Rewind() { FAt = 0; }
    int Nearest(int x)
    {
        while (FAt + 1 < FCount && FStarts[FAt + 1] < double(x))
            ++FAt;
        return FColumns[FAt];
    }

private:
    std::vector<int> FColumns;
    std::vector<double> FStarts;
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
    const std::size_t pixels = std::size_t(W) * std::size_t(H);
    std::vector<std::int32_t> nearestRow(pixels);
    std::vector<std::uint8_t> nearestCoverage(pixels);
    NearestInColumns(mask, nearestRow, nearestCoverage);

    ParabolaEnvelope envelope(W);
    std::vector<std::int64_t> f(static_cast<std::size_t>(W));
    for (int y = 0; y < H; ++y) {
        const std::int32_t* rows = nearestRow.data() + std::size_t(y) * W;
        const std::uint8_t* cover = nearestCoverage.data() + std::size_t(y) * W;
        for (int x = 0; x < W; ++x)
            f[x] = rows[x] == NoRow ? -1 : std::int64_t(rows[x] - y) * (rows[x] - y);
        if (!envelope.Build(f.data(), W))
            continue;
        envelope.Rewind();
        std::uint8_t* out = mask.Row(y);
        for (int x = 0; x < W; ++x) {
            const int v = envelope.Nearest(x);
            const std::int64_t d2 = std::int64_t(x - v) * (x - v) + f[v];
            // Far pixels get 0 from the rule: skip the square root for them.
            if (d2 > std::int64_t(width + 1) * (width + 1))
                continue;
            out[x] = std::max(out[x], StrokeCoverage(width, cover[v], d2));
        }
    }
}
