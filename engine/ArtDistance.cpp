#include "engine/ArtDistance.h"

#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;

// A candidate is its squared distance over its coverage, d2 << 8 | c: the
// least is the nearest, of several as near the least covered. Lanes of 32
// bits for any reach; of 16 for a short one (NarrowReachMax), twice as many
// at once. "None" lies above every candidate lifted by the largest squared
// column offset, and stays within the lane lifted itself.
template <class Lane>
struct TCandidates;

template <>
struct TCandidates<std::int32_t> {
    static std::int32_t None(int) { return 0x3FFFFFFF; }
};

// Lifted candidates reach (2 R^2) << 8 | 255 and None + (R^2 << 8) must fit
// 16 bits: 3 R^2 256 < 2^16 - 255 holds up to R = 9.
constexpr int NarrowReachMax = 9;

template <>
struct TCandidates<std::uint16_t> {
    static std::uint16_t None(int reach) { return std::uint16_t(0xFFFF - (reach * reach << 8)); }
};

template <class Lane>
constexpr Lane Pack(std::int32_t d2, std::uint8_t coverage)
{
    return Lane(d2 << 8 | coverage);
}

// m[x] = min(m[x], min(p[x - k], p[x + k]) + lift) over a row; p points at
// the row's first pixel within a padded buffer.
template <class Lane>
ART_WIDE_LOOP void LiftedMin(Lane* __restrict m, const Lane* __restrict p, int n, int k, Lane lift)
{
    for (int x = 0; x < n; ++x)
        m[x] = std::min(m[x], Lane(std::min(p[x - k], p[x + k]) + lift));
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

template <class Lane>
ART_WIDE_LOOP bool AnyFound(const Lane* __restrict candidates, int n, Lane none)
{
    Lane least = none;
    for (int x = 0; x < n; ++x)
        least = std::min(least, candidates[x]);
    return least < none;
}

// The column candidates of one row, from the nearest pixel of each kind
// above (or on) the row: `since` counts rows to it (R + 1 for none in
// reach), `cov` holds its coverage. All lanes as wide as the candidates',
// so that the loop runs as many columns at once as they allow.
template <bool First, class Lane>
ART_WIDE_LOOP void Sweep(const std::uint8_t* __restrict row, Lane* __restrict sinceOut, Lane* __restrict covOut,
                         Lane* __restrict sinceIn, Lane* __restrict covIn, Lane* __restrict candOut,
                         Lane* __restrict candIn, int n, Lane reach, Lane none)
{
    // Choices as masks of all ones or none and minima written out: the
    // vectoriser then takes lanes of either width.
    const auto least = [](Lane a, Lane b) { return a < b ? a : b; };
    for (int x = 0; x < n; ++x) {
        const Lane c = row[x];
        const Lane inside = Lane(-Lane(c >= InsideThreshold));
        const Lane dOut = Lane(least(Lane(sinceOut[x] + 1), Lane(reach + 1)) & inside);
        const Lane dIn = Lane(least(Lane(sinceIn[x] + 1), Lane(reach + 1)) & ~inside);
        const Lane cOut = Lane((covOut[x] & inside) | (c & ~inside));
        const Lane cIn = Lane((c & inside) | (covIn[x] & ~inside));
        sinceOut[x] = dOut;
        sinceIn[x] = dIn;
        covOut[x] = cOut;
        covIn[x] = cIn;
        const Lane farOut = Lane(-Lane(dOut > reach)), farIn = Lane(-Lane(dIn > reach));
        const Lane out = Lane((none & farOut) | (Lane(Lane(dOut * dOut) << 8 | cOut) & ~farOut));
        const Lane in = Lane((none & farIn) | (Lane(Lane(dIn * dIn) << 8 | cIn) & ~farIn));
        candOut[x] = First ? out : least(candOut[x], out);
        candIn[x] = First ? in : least(candIn[x], in);
    }
}
// The rule's values of a row from its least candidates, without a branch a
// pixel. The root of 256 d2 (below 2^31, d2 being at most 2 R^2) is the
// single float's, within one of the exact one for such values, then
// corrected to it in integer lanes.
template <class Lane>
ART_WIDE_LOOP void FinishRow(const std::uint8_t* __restrict row, const Lane* __restrict minOut,
                             const Lane* __restrict minIn, TEdgeDistance* __restrict out, int n, std::int32_t far,
                             Lane none)
{
    for (int x = 0; x < n; ++x) {
        const bool inside = row[x] >= InsideThreshold;
        // Both read, so that the choice is a blend and not a branch.
        const std::int32_t ifInside = minOut[x], ifOutside = minIn[x];
        const std::int32_t best = inside ? ifInside : ifOutside;
        const bool found = best < std::int32_t(none);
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
        out[x] = TEdgeDistance(found ? std::min(far, e) : far);
    }
}

// The candidate planes hold R columns more each side of every row, those
// of a column beyond the view (outside all the way: an outside pixel on the
// row, no inside one), so that the row pass reads them in place.
template <class Lane>
void Distances(const MaskView& mask, int R, TEdgeDistance* out, Lane* candOut, Lane* candIn)
{
    const int W = mask.Width, H = mask.Height;
    const std::size_t stride = std::size_t(W) + 2 * std::size_t(R);
    const Lane none = TCandidates<Lane>::None(R);
    // Column pass: the nearest pixel of each kind in the pixel's column, down
    // and then up, a row at a time (memory order); the rows beyond the view
    // are outside, of coverage 0.
    ParallelRows(W, std::max(1, RowsWorthSharing(H)), [&](int first, int end) {
        const std::size_t n = std::size_t(end - first);
        std::vector<Lane> sinceOut(n), sinceIn(n), covOut(n), covIn(n);
        for (int pass = 0; pass < 2; ++pass) {
            std::fill(sinceOut.begin(), sinceOut.end(), Lane(0));
            std::fill(covOut.begin(), covOut.end(), Lane(0));
            std::fill(sinceIn.begin(), sinceIn.end(), Lane(R + 1));
            std::fill(covIn.begin(), covIn.end(), Lane(0));
            for (int step = 0; step < H; ++step) {
                const int y = pass == 0 ? step : H - 1 - step;
                const std::size_t at = std::size_t(y) * stride + std::size_t(R) + std::size_t(first);
                (pass == 0 ? Sweep<true, Lane> : Sweep<false, Lane>)(mask.Row(y) + first, sinceOut.data(),
                                                                     covOut.data(), sinceIn.data(), covIn.data(),
                                                                     candOut + at, candIn + at, int(n), Lane(R), none);
            }
        }
    });

    // Row pass: the least candidate of the columns within R, each lifted by
    // its squared offset.
    const std::int32_t far = 16 * R;
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        std::vector<Lane> minOut(static_cast<std::size_t>(W)), minIn(static_cast<std::size_t>(W));
        for (int y = begin; y < end; ++y) {
            Lane* rowOut = candOut + std::size_t(y) * stride;
            Lane* rowIn = candIn + std::size_t(y) * stride;
            std::fill_n(rowOut, R, Pack<Lane>(0, 0));
            std::fill_n(rowOut + R + W, R, Pack<Lane>(0, 0));
            std::fill_n(rowIn, R, none);
            std::fill_n(rowIn + R + W, R, none);
            const Lane* pOut = rowOut + R;
            const Lane* pIn = rowIn + R;
            const std::uint8_t* row = mask.Row(y);
            TEdgeDistance* o = out + std::size_t(y) * W;
            // Column blocks small enough to stay in the nearest cache over
            // every offset. A block without inside pixels reads no outside
            // candidate; one whose reach holds no inside candidate has none
            // (its own row's, all none, stand for its least): both skip
            // their work, and a block of both is all far.
            for (int x0 = 0; x0 < W; x0 += ColumnBlock) {
                const int n = std::min(ColumnBlock, W - x0);
                const bool anyInside = AnyInside(row + x0, n);
                const bool anyInsideNear = AnyFound(pIn + x0 - R, n + 2 * R, none);
                if (!anyInside && !anyInsideNear) {
                    std::fill_n(o + x0, n, TEdgeDistance(far));
                    continue;
                }
                if (anyInside)
                    std::copy_n(pOut + x0, n, minOut.data() + x0);
                if (anyInsideNear)
                    std::copy_n(pIn + x0, n, minIn.data() + x0);
                for (int k = 1; k <= R; ++k) {
                    const Lane lift = Pack<Lane>(k * k, 0);
                    if (anyInside)
                        LiftedMin(minOut.data() + x0, pOut + x0, n, k, lift);
                    if (anyInsideNear)
                        LiftedMin(minIn.data() + x0, pIn + x0, n, k, lift);
                }
                FinishRow(row + x0, anyInside ? minOut.data() + x0 : pOut + x0,
                          anyInsideNear ? minIn.data() + x0 : pIn + x0, o + x0, n, far, none);
            }
        }
    });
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

void EdgeDistances(const MaskView& mask, int reach, TEdgeDistance* out, DistanceScratch* scratch)
{
    const int W = mask.Width, H = mask.Height;
    if (W <= 0 || H <= 0)
        return;
    const int R = std::clamp(reach, 1, DistanceReachMax);
    DistanceScratch own;
    DistanceScratch& s = scratch ? *scratch : own;
    const std::size_t count = (std::size_t(W) + 2 * std::size_t(R)) * std::size_t(H);
    if (R <= NarrowReachMax)
        Distances<std::uint16_t>(mask, R, out, s.NarrowOutside.Reserve(count), s.NarrowInside.Reserve(count));
    else
        Distances<std::int32_t>(mask, R, out, s.Outside.Reserve(count), s.Inside.Reserve(count));
}
