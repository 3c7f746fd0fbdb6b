/*
 * Decides whether a text needs its own layout or an outline, and stores an effect's text shape,
 * calling Changed when the value differs.
 */
#include "engine/TextShape.h"
#include "engine/ArtParams.h"

#include <algorithm>

// A warp of amount 0 moves nothing, so it does not ask for an outline.
bool NeedsOutline(const TArtTextShape& shape)
{
    return shape.Path != TTextPathKind::None || (shape.Warp != TTextWarpKind::None && shape.WarpAmount != 0);
}

bool NeedsShaping(const TString& text, const TArtTextShape& shape)
{
    return NeedsOutline(shape) || std::ranges::find(text, u'\n') != text.end();
}

// --- TArtEffect's part ------------------------------------------------------

void TArtEffect::SetTextShape(const TArtTextShape& value)
{
    if (FTextShape == value)
        return;
    FTextShape = value;
    Changed();
}
