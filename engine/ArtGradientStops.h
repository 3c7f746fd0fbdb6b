// Gradients of several stops, along an angle or round a centre: the text's
// pattern when the gradient has stops (ArtDepthParams.h), laid over the
// whole text's box as the six layouts are.
//
// Rule, for the whole box of W x H pixels and a pixel (x, y) of it:
//   t = the pixel's place along the gradient, 0..1024:
//     linear: with (C, S) = round(65536 (cos a, -sin a)) (rows count down),
//       q = (2x + 1) C + (2y + 1) S, q0 and q1 the least and greatest q of
//       the box's corners (x, y in 0..W, 0..H, doubled): t = 1024 (q - q0)
//       / (q1 - q0), truncating (0 when q1 = q0);
//     radial: the centre (cx, cy) = (W CentreX, H CentreY) / 100 and the
//       radius r = Radius * isqrt(W^2 + H^2) / 200, in doubled pixels:
//       d2 = (2x + 1 - 2cx)^2 + (2y + 1 - 2cy)^2, t = min(1024,
//       isqrt(d2 * 1024^2 / (2r)^2)) (1024 for r = 0);
//   colour = the ramp at t: before the first stop its colour, after the last
//       the last's; between stops i and i + 1 (at p = 1024 Position / 100,
//       truncating) each channel c_i + (c_{i+1} - c_i)(t - p_i) / (p_{i+1} - p_i),
//       truncating toward zero.
// Integer arithmetic throughout: the same pixels for any cut and any
// number of threads.
#pragma once

#include "engine/ArtDepthParams.h"
#include "engine/ArtInk.h"
#include "platform/Graphics.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// "#RRGGBB@P,#RRGGBB@P,..." (2 to 8 stops, P in 0..100 and never less than
// the one before) as stops; nothing when `text` is not such a list, and then
// `problem` (when given) says what is wrong with it.
std::optional<TArtGradientStops> ParseGradientStops(const QString& text, QString* problem = nullptr);
// The same stops written as that text.
QString GradientStopsText(const TArtGradientStops& stops);

// The ramp of 1025 BGR entries of the stops.
std::vector<std::uint8_t> GradientStopsRamp(const TArtGradientStops& stops);
// The place t of pixel (x, y) of a full.cx x full.cy box.
class TGradientPlace {
public:
    TGradientPlace(const TArtGradientStops& stops, TSize full);
    int At(int x, int y) const;

private:
    bool FRadial;
    std::int64_t FC = 0, FS = 0, FQ0 = 0, FSpan = 0;
    std::int64_t FCx = 0, FCy = 0, FR2 = 0; // doubled centre, (2r)^2
};

// Fills `pattern` (24-bit, window.cx x window.cy, its top-left `offset` into
// the whole box of `full` pixels) with the gradient, every pixel of each row
// when `ink` is null, else only the pixels of each row's ink (ink.size() rows).
void FillGradientStops(const Rgb24View& pattern, TSize full, TPoint offset, const TArtGradientStops& stops,
                       const std::vector<InkSpan>* ink);
