/*
 * Turns gradient stop lists to and from text, and paints a gradient through a lookup table.
 * FillGradientStops builds two things once per call: the colour ramp and a TGradientPlace, which
 * holds the geometry of the whole box. Each pixel then asks the place for an index from 0 to 1024
 * and copies that ramp entry. Both are only read while the rows are being filled, so the threads
 * share them without locking.
 */
#include "engine/ArtGradientStops.h"

#include "engine/ArtDistance.h" // IntegerSqrt
#include "engine/ArtParallel.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

// Stops at the first fault and returns nothing, so a half-read list never reaches the caller. On
// success `problem` is left as it was. Only the colours, positions and count are set here; the
// angle, centre and radius keep the defaults of TArtGradientStops.
std::optional<TArtGradientStops> ParseGradientStops(const QString& text, QString* problem)
{
    const auto fail = [&](const QString& why) -> std::optional<TArtGradientStops> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // The # is optional, and at most three digits are taken for the position, so toInt cannot
    // overflow below.
    static const QRegularExpression stopPattern(QStringLiteral("^\\s*#?([0-9A-Fa-f]{6})\\s*@\\s*(\\d{1,3})\\s*$"));
    const QStringList parts = text.split(u',');
    // The split keeps empty parts: an empty text counts as one part and fails here, while a
    // trailing comma leaves an empty part that fails the pattern. The upper bound must be tested
    // before the loop, which stores by index.
    if (parts.size() < 2 || parts.size() > GradientStopsMax)
        return fail(QStringLiteral("give 2 to %1 stops, not %2").arg(GradientStopsMax).arg(parts.size()));
    TArtGradientStops stops;
    for (const QString& part : parts) {
        const QRegularExpressionMatch match = stopPattern.match(part);
        if (!match.hasMatch())
            return fail(QStringLiteral("\"%1\" is not a stop: give #RRGGBB@POSITION, for example #FFD700@50")
                            .arg(part.trimmed()));
        const int position = match.captured(2).toInt();
        if (position > 100)
            return fail(QStringLiteral("the stop \"%1\" lies beyond 100 percent").arg(part.trimmed()));
        // Only a smaller position is refused. Two stops at the same position are allowed and make
        // a hard edge.
        if (stops.Count > 0 && position < stops.Positions[stops.Count - 1])
            return fail(QStringLiteral("the stop \"%1\" comes before the one ahead of it: give positions in order")
                            .arg(part.trimmed()));
        const unsigned rgb = match.captured(1).toUInt(nullptr, 16);
        // The text has red in the high byte, TColor has it in the low one: #FFD700 becomes
        // 0x00D7FF.
        stops.Colors[stops.Count] = TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
        stops.Positions[stops.Count] = position;
        ++stops.Count;
    }
    return stops;
}

QString GradientStopsText(const TArtGradientStops& stops)
{
    QStringList parts;
    for (int i = 0; i < std::clamp(stops.Count, 0, GradientStopsMax); ++i) {
        const TColor c = stops.Colors[i];
        // The capitals are made while %4 is still open; the position is filled in afterwards.
        parts << QStringLiteral("#%1%2%3@%4")
                     .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
                     .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
                     .arg(GetBValue(c), 2, 16, QLatin1Char('0'))
                     .toUpper()
                     .arg(stops.Positions[i]);
    }
    return parts.join(u',');
}

// With no stops the ramp stays all zeros, which is black.
std::vector<std::uint8_t> GradientStopsRamp(const TArtGradientStops& stops)
{
    std::vector<std::uint8_t> ramp(3 * 1025);
    const int count = std::clamp(stops.Count, 0, GradientStopsMax);
    if (count == 0)
        return ramp;
    // Positions on the ramp's scale, truncated: 50 percent gives 512, 33 gives 337.
    int at[GradientStopsMax];
    for (int i = 0; i < count; ++i)
        at[i] = 1024 * std::clamp(stops.Positions[i], 0, 100) / 100;
    const auto channels = [](TColor c) { return std::array<int, 3>{GetBValue(c), GetGValue(c), GetRValue(c)}; };
    for (int t = 0; t <= 1024; ++t) {
        std::uint8_t* out = &ramp[3 * std::size_t(t)];
        // Finds the last stop at or before t. Where stops share a place the later one wins, so its
        // colour starts exactly there, except at the first stop's own place, which the test below
        // gives to the first colour.
        int i = 0;
        while (i + 1 < count && at[i + 1] <= t)
            ++i;
        const std::array<int, 3> a = channels(ColorToRGB(stops.Colors[i]));
        // Outside the stops a colour is held, not blended. The test for equal places also keeps
        // the division below from a zero divisor.
        if (t <= at[0] || i + 1 >= count || at[i + 1] == at[i]) {
            const std::array<int, 3> held = t <= at[0] ? channels(ColorToRGB(stops.Colors[0])) : a;
            for (int c = 0; c < 3; ++c)
                out[c] = std::uint8_t(held[c]);
            continue;
        }
        const std::array<int, 3> b = channels(ColorToRGB(stops.Colors[i + 1]));
        // Truncates toward zero, so rising and falling channels round differently: halfway from 0
        // to 255 gives 127, halfway from 255 to 0 gives 128.
        for (int c = 0; c < 3; ++c)
            out[c] = std::uint8_t(a[c] + (b[c] - a[c]) * (t - at[i]) / (at[i + 1] - at[i]));
    }
    return ramp;
}

TGradientPlace::TGradientPlace(const TArtGradientStops& stops, TSize full)
    : FRadial(stops.Radial)
{
    const std::int64_t W = std::max(full.cx, 0), H = std::max(full.cy, 0);
    if (!FRadial) {
        const double a = std::clamp(stops.Angle, -720, 720) * std::numbers::pi / 180;
        FC = std::int64_t(std::nearbyint(65536 * std::cos(a)));
        FS = std::int64_t(std::nearbyint(-65536 * std::sin(a)));
        std::int64_t lo = INT64_MAX, hi = INT64_MIN;
        // A linear function has its extremes at the corners, so these four give the full range for
        // any angle. Coordinates are doubled to make pixel centres whole odd numbers.
        for (const std::int64_t x : {std::int64_t(0), 2 * W})
            for (const std::int64_t y : {std::int64_t(0), 2 * H}) {
                lo = std::min(lo, x * FC + y * FS);
                hi = std::max(hi, x * FC + y * FS);
            }
        FQ0 = lo;
        FSpan = hi - lo;
        return;
    }
    // The centre is cut to a whole pixel before it is doubled: 50 percent of a width of 5 gives 2,
    // stored as 4.
    FCx = 2 * (W * std::clamp(stops.CentreX, 0, 100) / 100);
    FCy = 2 * (H * std::clamp(stops.CentreY, 0, 100) / 100);
    // Radius 100 reaches half the diagonal: a 300 x 400 box has a diagonal of 500, and 100 * 500 /
    // 200 = 250.
    const std::int64_t r = std::clamp(stops.Radius, 0, 1000) * std::int64_t(IntegerSqrt(std::uint64_t(W * W + H * H))) / 200;
    FR2 = (2 * r) * (2 * r);
}

// At angle 0 in a box 4 pixels wide, the columns give 128, 384, 640 and 896: centres are measured,
// so neither end is reached.
int TGradientPlace::At(int x, int y) const
{
    const std::int64_t dx = 2 * std::int64_t(x) + 1, dy = 2 * std::int64_t(y) + 1;
    if (!FRadial)
        return FSpan == 0 ? 0 : int(std::clamp<std::int64_t>(1024 * (dx * FC + dy * FS - FQ0) / FSpan, 0, 1024));
    // A zero radius puts every pixel past the last stop and must not reach the division.
    if (FR2 == 0)
        return 1024;
    // From 2^43 on, a shift by 20 would come too near the top of 64 bits, so such distances are
    // divided first and lose the fraction.
    const std::uint64_t d2 = std::uint64_t((dx - FCx) * (dx - FCx) + (dy - FCy) * (dy - FCy));
    // d2 * 1024^2 / (2r)^2, without leaving 64 bits for any image the engine draws.
    const std::uint64_t scaled = d2 >= (std::uint64_t(1) << 43) ? (d2 / std::uint64_t(FR2)) << 20
                                                                 : (d2 << 20) / std::uint64_t(FR2);
    // The root is taken after the scaling to keep its precision: at half the radius the quotient
    // is 2^18, whose root is 512.
    return int(std::min<std::uint64_t>(1024, IntegerSqrt(scaled)));
}

void FillGradientStops(const Rgb24View& pattern, TSize full, TPoint offset, const TArtGradientStops& stops,
                       const std::vector<InkSpan>* ink)
{
    const int W = pattern.Width, H = pattern.Height;
    if (W <= 0 || H <= 0)
        return;
    const std::vector<std::uint8_t> ramp = GradientStopsRamp(stops);
    const TGradientPlace place(stops, full);
    ParallelRows(H, std::max(1, RowsWorthSharing(W) / 4), [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            InkSpan span{0, W - 1};
            // Rows past the end of the ink list count as empty and are left untouched. Spans are
            // not clipped here, so they must lie within the pattern's width.
            if (ink)
                span = std::size_t(r) < ink->size() ? (*ink)[std::size_t(r)] : InkSpan{};
            std::uint8_t* row = pattern.Row(r);
            for (int c = span.First; c <= span.Last; ++c)
                std::memcpy(row + 3 * c, &ramp[3 * std::size_t(place.At(offset.X + c, offset.Y + r))], 3);
        }
    });
}
