/*
 * Forwards outline and blur to the mask's own methods and rounds scaled lengths, so 5 at 0.5 gives
 * 2.
 */
#include "engine/ArtScaledFilters.h"

#include "engine/ArtMask.h"
#include "platform/Types.h"

int ScaledLength(int value, double scale) { return static_cast<int>(RoundHalfEven(double(value) * scale)); }

void OutlineWithStep(TArtMask& mask, int step) { mask.OutlineWithStep(step); }

void BlurWithTaps(TArtMask& mask, std::uint8_t strength, int taps) { mask.BlurWithTaps(strength, taps); }
