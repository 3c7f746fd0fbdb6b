#include "engine/ArtDistance.h"

#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;
// A candidate is its squared distance over its coverage, d2 << 8 | c: the
// least is the nearest, of several as near the least covered. "None" stays
// below overflow when lifted by the largest squared offset.
constexpr std::int32_t None = 0x3FFFFFFF;

constexpr std::int32_t Pack(std::int32_t d2, std::uint8_t coverage) { return d2 << 8 | coverage; }

// m[x] = min(m[x], min(p[x - k], p[x + k]) + lift) over a row; p points at
// the row's first pixel within a padded buffer.
ART_WIDE_LOOP void LiftedMin(std::int32_t* __restrict m, const std::int32_t* __restrict p, int n, int k,
                             std::int32_t lift)
{
    for (int x = 0; x < n; ++x)
        m[x] = std::min(m[x], std::min(p[x - k], p[x + k]) + lift);
}

// Columns worked together in the row pass: their values and candidates of
// both kinds fit the nearest cache.
constexpr int ColumnBlock = 512;

ART_WIDE_LOOP bool AnyInside(const std::uint8_t* __restrict row, int n)
{
    std::uint8_t most = 0;
    for (int x = 0; x < n; ++x)
        most = std::max(most, row[x]);
    return most >= InsideThreshold;
}

ART_WIDE_LOOP bool AnyFound(const std::int32_t* __restrict candidates, int n)
{
    std::int32_t least = None;
    for (int x = 0; x < n; ++x)
        least = std::min(least, candidates[x]);
    return least < None;
}

// The column candidates of one row, from the nearest pixel of each kind
// above (or on) the row: `since` counts rows to it (R + 1 for none in
// reach), `cov` holds its coverage. All lanes 32 bits wide, so that the
// loop runs eight columns at once.
template <bool First>
ART_WIDE_LOOP void Sweep(const std::uint8_t* __restrict row, std::int32_t* __restrict sinceOut,
                         std::int32_t* __restrict covOut, std::int32_t* __restrict sinceIn,
                         std::int32_t* __restrict covIn, std::int32_t* __restrict candOut,
                         std::int32_t* __restrict candIn, int n, std::int32_t reach)
{
    for (int x = 0; x < n; ++x) {
        const std::int32_t c = row[x];
        const bool inside = c >= InsideThreshold;
        const std::int32_t dOut = inside ? std::min(sinceOut[x] + 1, reach + 1) : 0;
        const std::int32_t dIn = inside ? 0 : std::min(sinceIn[x] + 1, reach + 1);
        const std::int32_t cOut = inside ? covOut[x] : c;
        const std::int32_t cIn = inside ? c : covIn[x];
        sinceOut[x] = dOut;
        sinceIn[x] = dIn;
        covOut[x] = cOut;
        covIn[x] = cIn;
        const std::int32_t out = dOut > reach ? None : (dOut * dOut) << 8 | cOut;
        const std::int32_t in = dIn > reach ? None : (dIn * dIn) << 8 | cIn;
        candOut[x] = First ? out : std::min(candOut[x], out);
        candIn[x] = First ? in : std::min(candIn[x], in);
    }
}
// The rule's values of a row from its least candidates, without a branch a
// pixel. The root of 256 d2 (below 2^31, d2 being at most 2 R^2) is the
// single float's, within one of the exact one for such values, then
// corrected to it in integer lanes.
ART_WIDE_LOOP void FinishRow(const std::uint8_t* __restrict row, const std::int32_t* __restrict minOut,
                             const std::int32_t* __restrict minIn, std::int32_t* __restrict out, int n,
                             std::int32_t far)
{
    for (int x = 0; x < n; ++x) {
        const bool inside = row[x] >= InsideThreshold;
        // Both read, so that the choice is a blend and not a branch.
        const std::int32_t ifInside = minOut[x], ifOutside = minIn[x];
        const std::int32_t best = inside ? ifInside : ifOutside;
        const bool found = best < None;
        // 256 d2, or 0 without a candidate (a mask, as a choice here would
        // keep the root out of the vector lanes).
        const std::int32_t scaled = ((best >> 8) << 8) & -std::int32_t(found);
        std::uint32_t root = std::uint32_t(std::int32_t(__builtin_sqrtf(float(scaled))));
        const std::uint32_t target = std::uint32_t(scaled);
        root -= root * root > target ? 1u : 0u;
        root += (root + 1) * (root + 1) <= target ? 1u : 0u;
        const std::int32_t part = (16 * (best & 0xFF) + 127) / 255;
        const std::int32_t r = std::int32_t(root);
        const std::int32_t e = std::max<std::int32_t>(0, inside ? r - 8 + part : r + 8 - part);
        out[x] = found ? std::min(far, e) : far;
    }
}
} // namespace

std::uint32_t IntegerSqrt(std::uint64_t n)
{
    // The double's root is within one of the true one for any n below 2^53;
    // the two corrections make it exact.
    std::uint64_t r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return static_cast<std::uint32_t>(r);
}

std::int32_t EdgeSixteenths(std::int64_t d2, std::uint8_t coverage, bool inside)
{
    const std::int32_t root = std::int32_t(IntegerSqrt(std::uint64_t(d2) * 256));
    const std::int32_t part = (16 * coverage + 127) / 255;
    return std::max<std::int32_t>(0, inside ? root - 8 + part : root + 8 - part);
}

void EdgeDistances(const MaskView& mask, int reach, std::int32_t* out, DistanceScratch* scratch)
{
    const int W = mask.Width, H = mask.Height;
    if (W <= 0 || H <= 0)
        return;
    const int R = std::clamp(reach, 1, DistanceReachMax);
    DistanceScratch own;
    DistanceScratch& s = scratch ? *scratch : own;
    const std::size_t count = std::size_t(W) * std::size_t(H);
    std::int32_t* candOut = s.Outside.Reserve(count);
    std::int32_t* candIn = s.Inside.Reserve(count);

    // Column pass: the nearest pixel of each kind in the pixel's column, down
    // and then up, a row at a time (memory order); the rows beyond the view
    // are outside, of coverage 0.
    ParallelRows(W, std::max(1, RowsWorthSharing(H)), [&](int first, int end) {
        const int n = end - first;
        std::vector<std::int32_t> sinceOut(static_cast<std::size_t>(n)), sinceIn(static_cast<std::size_t>(n));
        std::vector<std::int32_t> covOut(static_cast<std::size_t>(n)), covIn(static_cast<std::size_t>(n));
        for (int pass = 0; pass < 2; ++pass) {
            std::fill(sinceOut.begin(), sinceOut.end(), 0);
            std::fill(covOut.begin(), covOut.end(), 0);
            std::fill(sinceIn.begin(), sinceIn.end(), R + 1);
            std::fill(covIn.begin(), covIn.end(), 0);
            for (int step = 0; step < H; ++step) {
                const int y = pass == 0 ? step : H - 1 - step;
                const std::size_t at = std::size_t(y) * W + first;
                (pass == 0 ? Sweep<true> : Sweep<false>)(mask.Row(y) + first, sinceOut.data(), covOut.data(),
                                                         sinceIn.data(), covIn.data(), candOut + at, candIn + at, n,
                                                         R);
            }
        }
    });

    // Row pass: the least candidate of the columns within R, each lifted by
    // its squared offset. Columns beyond the view are outside all the way.
    const std::int32_t far = 16 * R;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        std::vector<std::int32_t> padOut(std::size_t(W) + 2 * std::size_t(R)), padIn(padOut.size());
        std::vector<std::int32_t> minOut(static_cast<std::size_t>(W)), minIn(static_cast<std::size_t>(W));
        std::fill(padOut.begin(), padOut.begin() + R, Pack(0, 0));
        std::fill(padOut.end() - R, padOut.end(), Pack(0, 0));
        std::fill(padIn.begin(), padIn.begin() + R, None);
        std::fill(padIn.end() - R, padIn.end(), None);
        for (int y = begin; y < end; ++y) {
            const std::size_t at = std::size_t(y) * W;
            std::copy_n(candOut + at, W, padOut.begin() + R);
            std::copy_n(candIn + at, W, padIn.begin() + R);
            std::copy_n(candOut + at, W, minOut.begin());
            std::copy_n(candIn + at, W, minIn.begin());
            const std::uint8_t* row = mask.Row(y);
            // Column blocks small enough to stay in the nearest cache over
            // every offset. A block without inside pixels reads no outside
            // candidate; one whose reach holds no inside candidate keeps
            // none: both skip their work.
            for (int x0 = 0; x0 < W; x0 += ColumnBlock) {
                const int n = std::min(ColumnBlock, W - x0);
                const bool anyInside = AnyInside(row + x0, n);
                const int from = std::max(x0 - R, 0), to = std::min(x0 + n + R, W);
                const bool anyInsideNear = AnyFound(candIn + at + from, to - from);
                for (int k = 1; k <= R; ++k) {
                    const std::int32_t lift = Pack(k * k, 0);
                    if (anyInside)
                        LiftedMin(minOut.data() + x0, padOut.data() + R + x0, n, k, lift);
                    if (anyInsideNear)
                        LiftedMin(minIn.data() + x0, padIn.data() + R + x0, n, k, lift);
                }
            }
            FinishRow(row, minOut.data(), minIn.data(), out + at, W, far);
        }
    });
}
