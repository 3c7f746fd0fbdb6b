/*
 * Bends a finished outline by moving its points. WarpOutline flattens the curves, cuts long edges
 * into short pieces and sends each point through a TWarp, which holds the kind, the scaled amount
 * and the frame. The perspective map is worked out once in the constructor; the other kinds are
 * computed per point.
 */
#include "engine/TextWarp.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// The frame seen tilted: a projective map onto the trapezoid whose top (a > 0)
// or bottom (a < 0) is narrowed, so rows also shorten toward the far edge.
QTransform Tilt(double a, const QRectF& frame)
{
    // Half the width of the narrowed edge. For a = 0.5 and a frame 200 wide it is 70, so the edge
    // is 140 wide; at full amount 40% remains, so the edge never shrinks to a point.
    const double narrow = (1 - 0.6 * std::abs(a)) * frame.width() / 2;
    const double cx = frame.center().x();
    const QPolygonF from{frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()};
    const QPolygonF to = a > 0 ? QPolygonF{{cx - narrow, frame.top()}, {cx + narrow, frame.top()},
                                           frame.bottomRight(), frame.bottomLeft()}
                               : QPolygonF{frame.topLeft(), frame.topRight(), {cx + narrow, frame.bottom()},
                                           {cx - narrow, frame.bottom()}};
    QTransform tilt;
    // If no projective map exists, the identity leaves the points where they are.
    if (!QTransform::quadToQuad(from, to, tilt))
        return QTransform();
    return tilt;
}
} // namespace

TWarp::TWarp(TTextWarpKind kind, int amount, const QRectF& frame)
    : FKind(kind)
    , FAmount(std::clamp(amount, kWarpAmountMin, kWarpAmountMax) / 100.0)
    , FFrame(frame)
{
    // An empty frame has no usable quad, so FTilt stays the identity.
    if (FKind == TTextWarpKind::Perspective && FAmount != 0 && frame.width() > 0 && frame.height() > 0)
        FTilt = Tilt(FAmount, frame);
}

QPointF TWarp::operator()(QPointF point) const
{
    const double a = FAmount;
    const double w = std::max(FFrame.width(), 1.0);
    const double h = std::max(FFrame.height(), 1.0);
    // Points left or right of the frame take the value at its edge, where the sine is zero, so
    // Arch, Bulge and Flag leave them practically unmoved.
    const double u = std::clamp((point.x() - FFrame.left()) / w, 0.0, 1.0);
    const double pi = std::numbers::pi;
    switch (FKind) {
    case TTextWarpKind::None:
        break;
    case TTextWarpKind::Arch:
        return QPointF(point.x(), point.y() - a * w / 5 * std::sin(pi * u));
    case TTextWarpKind::Bulge: {
        const double middle = FFrame.center().y();
        return QPointF(point.x(), middle + (point.y() - middle) * (1 + 0.6 * a * std::sin(pi * u)));
    }
    case TTextWarpKind::Flag:
        return QPointF(point.x(), point.y() + a * h / 4 * std::sin(2 * pi * u));
    case TTextWarpKind::Perspective:
        return FTilt.map(point);
    }
    return point;
}

QPainterPath WarpOutline(const QPainterPath& outline, TTextWarpKind kind, int amount, const QRectF& frame)
{
    if (kind == TTextWarpKind::None || amount == 0)
        return outline;
    const TWarp warp(kind, amount, frame);
    // Pieces of at most a hundredth of the frame's larger side, and at most 2 px.
    const double piece = std::clamp(std::max(frame.width(), frame.height()) / 100, 0.5, 2.0);
    QPainterPath warped;
    warped.setFillRule(outline.fillRule());
    for (const QPolygonF& polygon : outline.toSubpathPolygons()) {
        if (polygon.size() < 2)
            continue;
        QPolygonF moved;
        moved.reserve(polygon.size());
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            const QPointF from = polygon[i];
            moved << warp(from);
            if (i + 1 == polygon.size())
                break;
            const QPointF to = polygon[i + 1];
            // A 9 px edge with 2 px pieces makes 5 cuts and so 4 points in between. The end point
            // is added by the next round, and coincident points give 0 cuts.
            const int cuts = int(std::ceil(std::hypot(to.x() - from.x(), to.y() - from.y()) / piece));
            for (int c = 1; c < cuts; ++c)
                moved << warp(from + (to - from) * (double(c) / cuts));
        }
        warped.addPolygon(moved);
        warped.closeSubpath();
    }
    return warped;
}
