#include "engine/ArtBoxBlur.h"

#include "engine/ArtParallel.h"
#include "engine/ArtWideLoops.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace {
// Heights are lifted by this much to be at least 0 for the divider.
constexpr std::int64_t Bias = 32768;

// The window sums of a row from its prefix sums: sums[x] = P[x + taps] - P[x].
// The prefix sums wrap modulo 2^32 on a long row; their differences are
// still the exact window sums, which fit.
ART_WIDE_LOOP void WindowSums(const std::uint32_t* __restrict prefix, std::int32_t* __restrict sums, int n, int taps)
{
    for (int x = 0; x < n; ++x)
        sums[x] = std::int32_t(prefix[x + taps] - prefix[x]);
}

// The means of n sums (lifted by `lift` to be at least 0) into out.
template <class T, class Product = std::uint64_t>
ART_WIDE_LOOP void Means(T* __restrict out, const std::int32_t* __restrict sum, int n, std::int32_t lift,
                         std::int32_t drop, std::uint32_t half, std::uint32_t multiplier, int shift)
{
    for (int x = 0; x < n; ++x) {
        const std::uint32_t lifted = std::uint32_t(sum[x] + lift) + half;
        out[x] = T(std::int32_t((Product(lifted) * Product(multiplier)) >> shift) - drop);
    }
}

// Windows of at most this many taps are summed directly, a vector pass a
// tap; wider ones from prefix sums.
constexpr int DirectTaps = 17;

// The divider of BoxDivider for the means of few bytes, whose sums and half
// stay below 2^13, in 16-bit lanes: m = ceil(2^s / taps) with
// s = max(16, 13 + l) (l = ceil(log2 taps)) is then exact for them and below
// 2^16, so that the mean is the high half of a 16-bit product (one
// instruction for many lanes) shifted by s - 16.
struct NarrowDivider {
    std::uint16_t Half = 0, Multiplier = 0;
    int Shift = 0; // after the high half's 16
    template <class T>
    static std::optional<NarrowDivider> For(int taps)
    {
        if (!std::is_same_v<T, std::uint8_t> || taps > DirectTaps || taps < 2)
            return std::nullopt;
        int l = 0;
        while ((1 << l) < taps)
            ++l;
        const int shift = std::max(16, 13 + l);
        return NarrowDivider{std::uint16_t(taps / 2),
                             std::uint16_t(((std::uint32_t(1) << shift) + std::uint32_t(taps) - 1) / std::uint32_t(taps)),
                             shift - 16};
    }
};

// The means of n narrow sums into bytes.
ART_WIDE_LOOP void NarrowMeans(std::uint8_t* __restrict out, const std::uint16_t* __restrict sum, int n,
                               std::uint16_t half, std::uint16_t multiplier, int shift)
{
    for (int x = 0; x < n; ++x) {
        const std::uint16_t high = std::uint16_t((std::uint32_t(std::uint16_t(sum[x] + half)) * multiplier) >> 16);
        out[x] = std::uint8_t(high >> shift);
    }
}

ART_WIDE_LOOP void WidenTo16(const std::uint8_t* __restrict row, std::uint16_t* __restrict out, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = row[x];
}

ART_WIDE_LOOP void NarrowWindowSums(const std::uint16_t* __restrict padded, std::uint16_t* __restrict sums, int n,
                                    int taps)
{
    for (int x = 0; x < n; ++x)
        sums[x] = padded[x];
    for (int k = 1; k < taps; ++k)
        for (int x = 0; x < n; ++x)
            sums[x] = std::uint16_t(sums[x] + padded[x + k]);
}

// A step down the columns in 16-bit lanes: the means, then the sums moved
// a row on (their differences wrap, the sums themselves never do).
ART_WIDE_LOOP void NarrowColumnStep(std::uint8_t* __restrict out, std::uint16_t* __restrict sum,
                                    const std::uint8_t* __restrict add, const std::uint8_t* __restrict drop, int n,
                                    std::uint16_t half, std::uint16_t multiplier, int shift)
{
    for (int x = 0; x < n; ++x) {
        const std::uint16_t high = std::uint16_t((std::uint32_t(std::uint16_t(sum[x] + half)) * multiplier) >> 16);
        out[x] = std::uint8_t(high >> shift);
        sum[x] = std::uint16_t(sum[x] + add[x] - drop[x]);
    }
}

// A row widened to 32 bits.
template <class T>
ART_WIDE_LOOP void Widen(const T* __restrict row, std::int32_t* __restrict out, int n)
{
    for (int x = 0; x < n; ++x)
        out[x] = std::int32_t(row[x]);
}

// The window sums of a row of `taps` values each: sums[x] = padded[x] + ...
// + padded[x + taps - 1].
ART_WIDE_LOOP void DirectWindowSums(const std::int32_t* __restrict padded, std::int32_t* __restrict sums, int n,
                                    int taps)
{
    for (int x = 0; x < n; ++x)
        sums[x] = padded[x];
    for (int k = 1; k < taps; ++k)
        for (int x = 0; x < n; ++x)
            sums[x] += padded[x + k];
}

// One pass along rows: row y of `in` (Row(y)) into row y of `out`, from the
// row with its edge values repeated: the window sums and their means then
// run many pixels at once.
template <class T, class InRow, class OutRow>
void RowPass(int W, int H, int r, InRow&& inRow, OutRow&& outRow, std::int32_t lift, std::int32_t drop)
{
    const int taps = 2 * r + 1;
    const BoxDivider divide(taps);
    const std::optional<NarrowDivider> narrow = NarrowDivider::For<T>(taps);
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        const std::size_t padded = std::size_t(W) + 2 * std::size_t(r);
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (narrow) {
                std::vector<std::uint16_t> values(padded), sums(static_cast<std::size_t>(W));
                for (int y = begin; y < end; ++y) {
                    const T* row = inRow(y);
                    std::fill_n(values.begin(), r, std::uint16_t(row[0]));
                    WidenTo16(row, values.data() + r, W);
                    std::fill_n(values.begin() + r + W, r, std::uint16_t(row[W - 1]));
                    NarrowWindowSums(values.data(), sums.data(), W, taps);
                    NarrowMeans(outRow(y), sums.data(), W, narrow->Half, narrow->Multiplier, narrow->Shift);
                }
                return;
            }
        }
        std::vector<std::int32_t> values(padded);
        std::vector<std::uint32_t> prefix(taps > DirectTaps ? padded + 1 : 0);
        std::vector<std::int32_t> sums(static_cast<std::size_t>(W));
        for (int y = begin; y < end; ++y) {
            const T* row = inRow(y);
            std::fill_n(values.begin(), r, std::int32_t(row[0]));
            Widen(row, values.data() + r, W);
            std::fill_n(values.begin() + r + W, r, std::int32_t(row[W - 1]));
            if (taps <= DirectTaps) {
                DirectWindowSums(values.data(), sums.data(), W, taps);
            } else {
                std::uint32_t total = 0;
                prefix[0] = 0;
                for (std::size_t i = 0; i < padded; ++i)
                    prefix[i + 1] = total += std::uint32_t(values[i]);
                WindowSums(prefix.data(), sums.data(), W, taps);
            }
            Means<T>(outRow(y), sums.data(), W, lift, drop, divide.Half(), divide.Multiplier(), divide.Shift());
        }
    });
}

// One step of the pass down the columns: the means of the running sums
// (lifted by `lift` to be at least 0), then the sums moved a row on.
template <class T, class Product = std::uint64_t>
ART_WIDE_LOOP void ColumnStep(T* __restrict out, std::int32_t* __restrict sum, const T* __restrict add,
                              const T* __restrict drop, int n, std::int32_t lift, std::uint32_t half,
                              std::uint32_t multiplier, int shift)
{
    for (int x = 0; x < n; ++x) {
        const std::uint32_t lifted = std::uint32_t(sum[x] + lift) + half;
        out[x] = T(std::int32_t((Product(lifted) * Product(multiplier)) >> shift) - (lift ? Bias : 0));
        sum[x] += std::int32_t(add[x]) - std::int32_t(drop[x]);
    }
}

// One pass down the columns, a band of columns to a thread, a row at a time.
// The sums stay within 32 bits (see the callers' ranges), within 16 for a
// narrow divider's.
template <class T, class InRow, class OutRow>
void ColumnPass(int W, int H, int r, InRow&& inRow, OutRow&& outRow, std::int32_t lift)
{
    const BoxDivider divide(2 * r + 1);
    const std::optional<NarrowDivider> narrow = NarrowDivider::For<T>(2 * r + 1);
    ParallelRows(W, std::max(1, RowsWorthSharing(H)), [&](int first, int end) {
        const int n = end - first;
        const auto clampRow = [&](int y) { return inRow(std::clamp(y, 0, H - 1)) + first; };
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (narrow) {
                std::vector<std::uint16_t> sum(static_cast<std::size_t>(n), 0);
                for (int k = -r; k <= r; ++k) {
                    const T* row = clampRow(k);
                    for (int x = 0; x < n; ++x)
                        sum[std::size_t(x)] = std::uint16_t(sum[std::size_t(x)] + row[x]);
                }
                for (int y = 0; y < H; ++y)
                    NarrowColumnStep(outRow(y) + first, sum.data(), clampRow(y + r + 1), clampRow(y - r), n,
                                     narrow->Half, narrow->Multiplier, narrow->Shift);
                return;
            }
        }
        std::vector<std::int32_t> sum(static_cast<std::size_t>(n), 0);
        for (int k = -r; k <= r; ++k) {
            const T* row = clampRow(k);
            for (int x = 0; x < n; ++x)
                sum[std::size_t(x)] += row[x];
        }
        for (int y = 0; y < H; ++y)
            ColumnStep<T>(outRow(y) + first, sum.data(), clampRow(y + r + 1), clampRow(y - r), n, lift,
                          divide.Half(), divide.Multiplier(), divide.Shift());
    });
}
} // namespace

BoxDivider::BoxDivider(int taps)
    : FHalf(std::uint32_t(taps / 2))
{
    int l = 0;
    while ((1 << l) < taps)
        ++l;
    FShift = 24 + l;
    FMultiplier = std::uint32_t(((std::uint64_t(1) << FShift) + std::uint64_t(taps) - 1) / std::uint64_t(taps));
}

THeightBlurRows::THeightBlurRows(int width, int radius)
    : FWidth(std::max(width, 0))
    , FRadius(std::max(radius, 1))
    , FTaps(2 * FRadius + 1)
    , FDivide(FTaps)
    , FValues(std::size_t(FWidth) + 2 * std::size_t(FRadius))
    , FSums(std::size_t(FWidth))
    , FPrefix(FTaps > DirectTaps ? FValues.size() + 1 : 0)
{
}

void THeightBlurRows::BlurRow(std::int32_t* out)
{
    const int W = FWidth, r = FRadius;
    if (W <= 0)
        return;
    std::fill_n(FValues.begin(), r, FValues[std::size_t(r)]);
    std::fill_n(FValues.begin() + r + W, r, FValues[std::size_t(r + W - 1)]);
    if (FTaps <= DirectTaps) {
        DirectWindowSums(FValues.data(), FSums.data(), W, FTaps);
    } else {
        std::uint32_t total = 0;
        FPrefix[0] = 0;
        for (std::size_t i = 0; i < FValues.size(); ++i)
            FPrefix[i + 1] = total += std::uint32_t(FValues[i]);
        WindowSums(FPrefix.data(), FSums.data(), W, FTaps);
    }
    Means<std::int32_t>(out, FSums.data(), W, std::int32_t(Bias * FTaps), std::int32_t(Bias), FDivide.Half(),
                        FDivide.Multiplier(), FDivide.Shift());
}

void THeightBlurRows::ColumnStep(std::int32_t* out, std::int32_t* sum, const std::int32_t* add,
                                 const std::int32_t* drop) const
{
    ::ColumnStep<std::int32_t>(out, sum, add, drop, FWidth, std::int32_t(Bias * FTaps), FDivide.Half(),
                               FDivide.Multiplier(), FDivide.Shift());
}

void BoxBlurBytes(const MaskView& plane, int r, TScratch<std::uint8_t>& scratch)
{
    const int W = plane.Width, H = plane.Height;
    if (W <= 0 || H <= 0 || r <= 0)
        return;
    std::uint8_t* temp = scratch.Reserve(std::size_t(W) * std::size_t(H));
    const auto planeRow = [&](int y) { return plane.Row(y); };
    const auto tempRow = [&](int y) { return temp + std::size_t(y) * W; };
    RowPass<std::uint8_t>(W, H, r, planeRow, tempRow, 0, 0);
    ColumnPass<std::uint8_t>(W, H, r, tempRow, planeRow, 0);
}
