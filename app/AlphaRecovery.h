// The art label's picture with a true alpha channel: its text and shadow
// without any background, recovered from two renders over black and white
// (engine/ArtAlphaRecovery.h has the arithmetic).
#pragma once

#include "engine/ArtAlphaRecovery.h"
#include "platform/Graphics.h"

#include <QImage>

class TArtLabel;

// Renders the label's current picture at the given client size (the label's
// AutoSize applies, as in TArtLabel::RenderImage) and recovers its alpha. The
// label is made transparent for the two renders inside an update bracket, so
// nothing rebuilds and the label is left exactly as it was; the random
// generator continues from where a single render would have left it.
QImage RenderArtWithAlpha(TArtLabel& label, int clientWidth, int clientHeight);
