// Reflection: the bottom of the drawing mirrored below it, fading out, as
// on a glossy floor.
//
// Rule, for a drawing box B of height h, with b its lowest row that the
// drawing changed (the foot of the letters, not of their cell),
// R = ReflectionRows(h, Height) and the weight of reflection row i
//   w(i) = (Opacity * 256 / 100) * (R - i) / R (each step truncating):
// the pixel of row b + 1 + Gap + i, column x, becomes
//   t + ((d - u) w(i) >> 8) per channel (arithmetic shift, held to 0..255),
// with t its own value, d the drawn value of row b - i and u what that
// pixel held before the drawing. So over a plain background the copy is the
// drawing blended onto it at w(i); over a picture, the drawing's change to
// the picture is what is reflected, not the picture itself. Rows whose
// source lies off the surface reflect nothing.
//
// Cost: the box's pixels kept before drawing, compared up from the bottom
// to the drawing's foot, and the reflected rows.
#pragma once

#include "engine/ArtDepthParams.h"
#include "platform/Graphics.h"

#include <QImage>

#include <cstdint>
#include <vector>

// (h * height + 50) / 100 rows, for a height held to 0..100 percent.
int ReflectionRows(int drawingHeight, int heightPercent);
// What the reflection adds below a drawing of `drawingHeight` rows.
int ReflectionExtent(const TArtReflection& reflection, int drawingHeight);

// Keeps the pixels a reflection reads from, before the drawing, and lays
// the reflection once it is drawn. `box` is the drawing's box on `surface`
// (24-bit BGR pixels), without the reflection.
class TReflectionRows {
public:
    TReflectionRows(QImage& surface, const TRect& box, const TArtReflection& reflection);
    void Reflect();

private:
    QImage& FSurface;
    TRect FBox;
    TArtReflection FReflection;
    int FRows = 0;
    int FLeft = 0, FRight = 0; // the columns on the surface
    int FTop = 0, FBottom = 0;           // the rows on the surface
    std::vector<std::uint8_t> FUnder; // rows FTop .. FBottom - 1, columns FLeft .. FRight - 1
};
