#include "artfont/ArtStroke.h"

#include "artfont/ArtParallel.h"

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
// is read in memory order, each carrying the last inside pixel seen in every
// column and its coverage.
void NearestInColumns(const MaskView& mask, int reach, std::vector<std::int16_t>& offset,
                      std::vector<std::uint8_t>& coverage)
{
    const int W = mask.Width;
    const int H = mask.Height;
    // Far enough that no row is within reach of it, near enough not to overflow.
    constexpr int Never = INT32_MAX / 4;
    std::vector<int> seenAt(std::size_t(W), -Never);
    std::vector<std::uint8_t> seenCover(std::size_t(W), 0);
    // Columns are independent: each thread sweeps a band of them.
    ParallelRows(W, 256, [&](int first, int end) {
        int* __restrict at = seenAt.data();
        std::uint8_t* __restrict atCover = seenCover.data();
        for (int y = 0; y < H; ++y) {
            const std::uint8_t* __restrict row = mask.Row(y);
            std::int16_t* __restrict out = offset.data() + std::size_t(y) * W;
            std::uint8_t* __restrict cover = coverage.data() + std::size_t(y) * W;
            for (int x = first; x < end; ++x) {
                const bool inside = row[x] >= InsideThreshold;
                at[x] = inside ? y : at[x];
                atCover[x] = inside ? row[x] : atCover[x];
                const bool near = y - at[x] <= reach;
                out[x] = near ? static_cast<std::int16_t>(at[x] - y) : NoOffset;
                cover[x] = near ? atCover[x] : 0;
            }
        }
        std::fill(at + first, at + end, Never);
        for (int y = H - 1; y >= 0; --y) {
            const std::uint8_t* __restrict row = mask.Row(y);
            std::int16_t* __restrict out = offset.data() + std::size_t(y) * W;
            std::uint8_t* __restrict cover = coverage.data() + std::size_t(y) * W;
            for (int x = first; x < end; ++x) {
                const bool inside = row[x] >= InsideThreshold;
                at[x] = inside ? y : at[x];
                atCover[x] = inside ? row[x] : atCover[x];
                // The one below wins only when strictly nearer than the one above.
                const int below = at[x] - y;
                const bool wins = below <= reach && (out[x] == NoOffset || below < -out[x]);
                out[x] = wins ? static_cast<std::int16_t>(below) : out[x];
                cover[x] = wins ? atCover[x] : cover[x];
            }
        }
    });
}

// Lower envelope of the parabolas (x - v)^2 + f(v) over the columns v that
// have a candidate (Felzenszwalb and Huttenlocher). For every x it yields the
// column of least (x - v)^2 + f(v), the leftmost on ties: a query at an
// intersection stays on the left parabola, and a parabola that is least only
// at a point where its left neighbour ties is dropped. Intersections are kept
// as exact fractions and compared by cross-multiplying.
//
// An inside column flanked by inside columns (f = 0 on both sides, or the
// mask's edge) is left out: each neighbour is strictly nearer to every other
// pixel, so it could only be least at its own pixel, which is inside and is
// answered without asking.
class ParabolaEnvelope {
public:
    explicit ParabolaEnvelope(int width)
        : FColumns(static_cast<std::size_t>(width))
        , FNumerators(static_cast<std::size_t>(width))
        , FDenominators(static_cast<std::size_t>(width))
    {
    }

    // f[v] < 0 marks a column without a candidate. Returns false when no
    // column is kept.
    bool Build(const std::int64_t* f, int width)
    {
        int* __restrict columns = FColumns.data();
        std::int64_t* __restrict numerators = FNumerators.data();
        std::int64_t* __restrict denominators = FDenominators.data();
        int count = 0;
        for (int v = 0; v < width; ++v) {
            const std::int64_t fv = f[v];
            if (fv < 0)
                continue;
            if (fv == 0 && (v == 0 || f[v - 1] == 0) && (v + 1 == width || f[v + 1] == 0))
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

    // Rows are independent once the columns are done: each thread builds its own envelopes.
    ParallelRows(H, 8, [&](int firstRow, int endRow) {
        ParabolaEnvelope envelope(W);
        std::vector<std::int64_t> squared(static_cast<std::size_t>(W));
        std::int64_t* __restrict f = squared.data();
        for (int y = firstRow; y < endRow; ++y) {
            const std::int16_t* dy = offset.data() + std::size_t(y) * W;
            const std::uint8_t* cover = coverage.data() + std::size_t(y) * W;
            for (int x = 0; x < W; ++x)
                f[x] = dy[x] == NoOffset ? -1 : std::int64_t(dy[x]) * dy[x];
            const bool anyKept = envelope.Build(f, W);
            std::uint8_t* out = mask.Row(y);
            for (int x = 0; x < W; ++x) {
                if (out[x] == 255)
                    continue;
                // An inside pixel is its own nearest, at distance 0.
                if (f[x] == 0) {
                    out[x] = 255;
                    continue;
                }
                if (!anyKept)
                    continue;
                const int v = envelope.Nearest(x);
                const std::int64_t d2 = std::int64_t(x - v) * (x - v) + f[v];
                if (d2 > far)
                    continue;
                out[x] = d2 <= near ? 255 : std::max(out[x], StrokeCoverage(width, cover[v], d2));
            }
        }
    });
}
