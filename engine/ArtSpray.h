// Spray: every pixel of a mask takes the value of a pixel at most `range`
// away in each direction, picked by three draws of the given generator, in
// place and row by row (so a pick above lands on a pixel
// already sprayed). A pixel whose whole neighbourhood is empty stays empty,
// so only the columns within reach of ink are worked out; the draws of the
// others are skipped over, which leaves every drawn value and the
// generator's final state as they would be with every pixel drawn.
//
// The picks depend on nothing but the draws, and a pixel reads only what
// lies within range of it, so on a large mask with more than one thread
// several rows are sprayed at once, each far enough behind the row above
// that it reads what spraying in order would have read. Where the mask is
// too narrow for its range to hold two rows apart, the picks are drawn a
// block of rows ahead, on another thread, over the stretch of each row its
// ink makes likely to be worked; a row whose work reaches past that stretch
// draws the rest itself. The pixels and the generator's end are the same
// every way.
#pragma once

#include "engine/ArtInk.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

#include <cstdint>
#include <vector>

void SprayMask(const MaskView& mask, std::int32_t range, TRandom& random);
// The same with the mask's ink already known (MaskInk's; any other size is
// worked out again). Returns the sprayed mask's ink, found row by row as the
// rows are sprayed.
std::vector<InkSpan> SprayMask(const MaskView& mask, std::int32_t range, TRandom& random, std::vector<InkSpan> ink);

// For tests: how far the likely stretch reaches around the ink, in ranges
// (2 unless set; 0 makes most rows draw for themselves). Negative: back to 2.
void SetSprayGuessRanges(int ranges);
