// Warps of a whole drawing's outline, made before it is filled, so every
// effect that follows (stroke, glow, shadow, fills) sees the warped text.
//
// The outline is flattened and every point moved by the warp over the box
// `frame` (u, v in 0..1 across and down it; a = amount / 100 in -1..1):
//
//   Arch         the whole text bends: y -= a * bend * sin(pi u),
//                bend = a fifth of the frame's width (down for a < 0)
//   Bulge        the middle grows taller (shrinks for a < 0): y moves from
//                the frame's middle row by the factor 1 + 0.6 a sin(pi u)
//   Flag         one wave across: y += a * h / 4 * sin(2 pi u)
//   Perspective  the frame seen tilted (a projective map): its top edge
//                narrowed by 0.6 a about the middle for a > 0, its bottom by
//                0.6 |a| for a < 0, the rows foreshortened toward it
//
// Straight edges are cut into short pieces first so that they bend too.
#pragma once

#include "engine/TextShape.h"

#include <QPainterPath>
#include <QRectF>

#include <QTransform>

// One warp over one frame, a point at a time.
class TWarp {
public:
    TWarp(TTextWarpKind kind, int amount, const QRectF& frame);
    QPointF operator()(QPointF point) const;

private:
    TTextWarpKind FKind;
    double FAmount; // -1 .. 1
    QRectF FFrame;
    QTransform FTilt;
};

QPainterPath WarpOutline(const QPainterPath& outline, TTextWarpKind kind, int amount, const QRectF& frame);
