// Fitting a text into a fixed image: with Wrap, lines too wide for the room
// inside the margins are broken at spaces (a word wider than the room stays
// whole on its own line); with Shrink to fit, the font size is lowered, a
// point at a time from the design's own, until the drawing (every effect
// around the glyphs included) fits the room, to a floor of kShrinkFloor
// points; then, if it still does not fit, the text is cut at its end to the
// longest part that does. Wrapping is redone at every size tried. On an arc
// every line must also take at most half its circle (on a full circle, the
// whole of it), so a long name shrinks rather than runs round into itself;
// the path's own lengths stay as they are.
//
// Only a design in Fixed size mode with Shrink to fit or Wrap on is changed;
// every other design is given back as it is.
#pragma once

#include "engine/Design.h"

inline constexpr int kShrinkFloor = 6;

struct TFittedDesign {
    TDesign Design;
    bool Cut = false; // the text was cut: even the floor's size did not hold it
};

TFittedDesign FitDesignToImage(const TDesign& design);
