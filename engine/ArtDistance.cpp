#include "engine/ArtDistance.h"

#include "engine/ArtParallel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr std::uint8_t InsideThreshold = 128;

// floor(n / d) for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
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
    if (d2 >= DistanceFar)
        return DistanceFar;
    const std::int32_t root = std::int32_t(IntegerSqrt(std::uint64_t(d2) * 256));
    const std::int32_t part = (16 * coverage + 127) / 255;
    return std::max<std::int32_t>(0, inside ? root - 8 + part : root + 8 - part);
}

void EdgeDistances(const MaskView& mask, std::int32_t* out, DistanceScratch* scratch)
{
    const int W = mask.Width, H = mask.Height;
    if (W <= 0 || H <= 0)
        return;
    DistanceScratch own;
    DistanceScratch& s = scratch ? *scratch : own;
    // Column pass: per pixel, the rows to the nearest pixel of the other
    // side in its column (the upper one on ties) and that pixel's coverage;
    // the rows beyond the view are outside. An outside pixel of a column
    // without inside pixels gets "none" (an inside pixel elsewhere in the
    // row may still be near).
    const std::int32_t none = W + H + 2;
    const std::size_t count = std::size_t(W) * std::size_t(H);
    std::int32_t* g = s.Columns.Reserve(count);
    std::uint8_t* near = s.Coverage.Reserve(count);
    ParallelRows(W, std::max(1, RowsWorthSharing(H)), [&](int first, int end) {
        // Rows since the last pixel of each side, and its coverage, swept
        // down and then up a row at a time (memory order).
        const std::size_t n = std::size_t(end - first);
        std::vector<std::int32_t> toInside(n), toOutside(n);
        std::vector<std::uint8_t> insideCov(n), outsideCov(n);
        for (int pass = 0; pass < 2; ++pass) {
            std::fill(toInside.begin(), toInside.end(), none);
            std::fill(toOutside.begin(), toOutside.end(), 0);
            std::fill(outsideCov.begin(), outsideCov.end(), 0);
            for (int step = 0; step < H; ++step) {
                const int y = pass == 0 ? step : H - 1 - step;
                const std::uint8_t* row = mask.Row(y);
                std::int32_t* gy = g + std::size_t(y) * W;
                std::uint8_t* ny = near + std::size_t(y) * W;
                for (int x = first; x < end; ++x) {
                    const std::size_t k = std::size_t(x - first);
                    const std::uint8_t c = row[x];
                    const bool inside = c >= InsideThreshold;
                    if (inside) {
                        toInside[k] = 0;
                        insideCov[k] = c;
                        toOutside[k] += 1;
                    } else {
                        toInside[k] = std::min(toInside[k] + 1, none);
                        toOutside[k] = 0;
                        outsideCov[k] = c;
                    }
                    const std::int32_t d = inside ? toOutside[k] : toInside[k];
                    const std::uint8_t cov = inside ? outsideCov[k] : insideCov[k];
                    // Going up, only a strictly nearer pixel below wins.
                    if (pass == 0 || d < gy[x]) {
                        gy[x] = d;
                        ny[x] = cov;
                    }
                }
            }
        }
    });
    // Row pass: the lower envelope of the parabolas (x - i)^2 + h(i)^2 over
    // the columns i, for the inside and the outside pixels in turn, where
    // h(i) is column i's height toward the side looked for: 0 where (i, y)
    // is itself of that side, else its column distance. Ties go to the
    // leftmost column. Pixels beyond the row's ends are outside: for an
    // inside pixel they are candidates x + 1 and W - x away.
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        std::vector<int> sites(static_cast<std::size_t>(W)), starts(static_cast<std::size_t>(W));
        std::vector<std::int64_t> f(static_cast<std::size_t>(W));
        std::vector<std::uint8_t> cov(static_cast<std::size_t>(W));
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* row = mask.Row(y);
            const std::int32_t* gy = g + std::size_t(y) * W;
            const std::uint8_t* ny = near + std::size_t(y) * W;
            std::int32_t* o = out + std::size_t(y) * W;
            for (int side = 0; side < 2; ++side) {
                const bool forInside = side == 0;
                for (int i = 0; i < W; ++i) {
                    const bool inside = row[i] >= InsideThreshold;
                    const std::int64_t hi = inside == forInside ? gy[i] : 0;
                    f[std::size_t(i)] = hi >= none ? -1 : hi * hi;
                    cov[std::size_t(i)] = inside == forInside ? ny[i] : row[i];
                }
                const auto F = [&](std::int64_t x, int i) { return (x - i) * (x - i) + f[std::size_t(i)]; };
                // The last x at which column i is at least as near as u (i < u).
                const auto Sep = [&](int i, int u) {
                    return FloorDiv(std::int64_t(u) * u - std::int64_t(i) * i + f[std::size_t(u)] - f[std::size_t(i)],
                                    2 * std::int64_t(u - i));
                };
                int q = -1;
                for (int u = 0; u < W; ++u) {
                    if (f[std::size_t(u)] < 0)
                        continue;
                    while (q >= 0 && F(starts[std::size_t(q)], sites[std::size_t(q)]) > F(starts[std::size_t(q)], u))
                        --q;
                    if (q < 0) {
                        q = 0;
                        sites[0] = u;
                        starts[0] = 0;
                    } else {
                        const std::int64_t w = 1 + Sep(sites[std::size_t(q)], u);
                        if (w < W) {
                            ++q;
                            sites[std::size_t(q)] = u;
                            starts[std::size_t(q)] = int(w);
                        }
                    }
                }
                for (int x = W - 1; x >= 0; --x) {
                    std::int64_t best = DistanceFar;
                    std::uint8_t bestCov = 0;
                    if (q >= 0) {
                        const int site = sites[std::size_t(q)];
                        best = F(x, site);
                        bestCov = cov[std::size_t(site)];
                        if (x == starts[std::size_t(q)])
                            --q;
                    }
                    const bool inside = row[x] >= InsideThreshold;
                    if (inside != forInside)
                        continue;
                    if (forInside) {
                        // Beyond the row's ends (the rows above and below
                        // the view were candidates of the column pass).
                        const std::int64_t edge = std::min<std::int64_t>(x + 1, W - x);
                        const std::int64_t beyond = edge * edge;
                        if (beyond < best) {
                            best = beyond;
                            bestCov = 0;
                        }
                    }
                    o[x] = EdgeSixteenths(best, bestCov, inside);
                }
            }
        }
    });
}
