// From a design's lines, path and warp settings to the engine's text shape.
// The lists' items outside their range give the first item (a straight,
// unwarped, centred text), as the engine cannot draw "no selection".
#pragma once

#include "engine/Design.h"
#include "engine/TextShape.h"

TArtTextShape DesignTextShape(const TDesign& design);
