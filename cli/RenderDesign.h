// The design lettrivex-render draws and the one it saves: a project's design
// (or the start-up design) with the command line's style, text, transparency,
// background picture, image size options, stroke, glow and spacing applied,
// each as the window would take it after loading the project.
//
// The two differ only where the window's own limits apply: the window offers
// scales up to kWindowScaleMax, so what --write-project saves has the scale
// brought within it, while the image is drawn at the scale the project or
// --scale gives (up to kRenderScaleMax). And the size options that say only
// how this image is measured (--size, --auto-size) reach the saved project
// only when --fit, --margin or --scale set the image's settings as well, as
// they always have.
#pragma once

#include "engine/Design.h"
#include "engine/Render.h"
#include "cli/RenderOptions.h"
#include "cli/StrokeGlowOptions.h"

#include <QString>

struct TStyleDesign;

struct TRequestedDesign {
    TDesign Drawn; // what the image shows
    TDesign Saved; // what --write-project writes
};

// The design `project` (read onto the start-up design with kRenderScaleMax)
// with everything the options set, a style first. Reads the --background
// picture and the --font-file font: raises EPlatformError naming either when
// it cannot be read, and
// with the style's PictureProblem when the style names a picture that cannot
// be read.
TRequestedDesign RequestedDesign(const TRenderOptions& options, const TDesign& project, const TStyleDesign* style);

// How the options render the drawn design: the preview's size (--size, else
// the start-up preview's), --auto-size, and the kind of picture: with its
// alpha channel for --alpha-channel and for a transparent design's WebP,
// colour-keyed while the design is transparent (the window's Transparent
// box), else opaque.
TImageRenderOptions ImageRenderOptionsFor(const TRenderOptions& options, const TDesign& drawn);
