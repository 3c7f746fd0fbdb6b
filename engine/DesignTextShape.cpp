/*
 * Turns the design's stored list indices and numbers into the engine's shape in one pass, without
 * touching the design. List items go through ItemOf and most numbers through a clamp, so a damaged
 * or hand-edited design still gives drawable values.
 */
#include "engine/DesignTextShape.h"

#include <algorithm>

namespace {
template <typename E>
E ItemOf(int item, E last, E none)
{
    // Both ends count as valid: with Wave as the last item its own index is cast, while -1 or one
    // past it gives `none`.
    return item >= 0 && item <= int(last) ? static_cast<E>(item) : none;
}
} // namespace

TArtTextShape DesignTextShape(const TDesign& design)
{
    TArtTextShape shape;
    shape.Align = ItemOf(design.TextAlign, TTextAlign::Justify, TTextAlign::Centre);
    shape.LineSpacing = std::clamp(design.LineSpacing, kLineSpacingMin, kLineSpacingMax);
    shape.Path = ItemOf(design.PathShape, TTextPathKind::Wave, TTextPathKind::None);
    shape.PathRadius = std::clamp(design.PathRadius, kPathRadiusMin, kPathRadiusMax);
    shape.PathSide = ItemOf(design.PathSide, TTextPathSide::OverAndUnder, TTextPathSide::Over);
    shape.StartAngle = design.PathStartAngle;
    shape.WaveAmplitude = std::clamp(design.WaveAmplitude, -kWaveAmplitudeMax, kWaveAmplitudeMax);
    shape.WaveLength = std::clamp(design.WaveLength, kWaveLengthMin, kWaveLengthMax);
    shape.Warp = ItemOf(design.Warp, TTextWarpKind::Perspective, TTextWarpKind::None);
    shape.WarpAmount = std::clamp(design.WarpAmount, kWarpAmountMin, kWarpAmountMax);
    return shape;
}
