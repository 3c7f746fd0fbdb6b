// The image's own settings: how big the exported picture is and how many times
// larger than the design it is drawn.
//
//   Preview  the image is the preview label's size (the start-up mode)
//   Fit      the smallest image holding the whole drawing, plus Margin pixels
//            on every side
//   Fixed    Width x Height
//
// Scale draws everything k times larger: the image's size, the font, the
// shadow's offsets, the margin, the spray, the outline and the blurs. Sizes and
// the margin are in pixels of the unscaled design. Preview at scale 1 is the
// program as it always was.
#pragma once

#include "engine/Design.h" // the limits: kImageSideMax, kImageMarginMax, the scales

#include <QSize>

enum class TImageSizeMode { Preview = 0, Fit = 1, Fixed = 2 };

struct TImageSettings {
    TImageSizeMode Mode = TImageSizeMode::Preview;
    int Width = 800;
    int Height = 200;
    int Margin = kImageDefaultMargin;
    int Scale = 1;

    // Preview size at scale 1: what the program has always made.
    bool IsPlain() const { return Mode == TImageSizeMode::Preview && Scale == 1; }
    friend bool operator==(const TImageSettings&, const TImageSettings&) = default;
};

// Values as a project file or a command line may hold them, brought into
// their ranges (mode 0..2, sides 1..16384, margin 0..1000, scale 1..maxScale).
TImageSettings ClampImageSettings(TImageSettings settings, int maxScale);
