// lettrivex-render's options for stroke, glow and letter spacing, and how they
// reach the design: after the project is loaded, as the window's controls
// would take them, so a project's own values are the starting point and the
// options override them.
//
//   --stroke WIDTH          stroke on, band width 1..64 pixels
//   --stroke-color COLOR    its colour, #RRGGBB
//   --glow SIZE             glow on, reach 1..64 pixels
//   --glow-color COLOR      its colour, #RRGGBB
//   --glow-strength N       0..100 (percent at the edge)
//   --letter-spacing PX     -20..100 pixels after every character
#pragma once

#include "engine/Design.h"
#include "platform/Types.h"

#include <QString>

#include <functional>
#include <optional>

struct TStrokeGlowOptions {
    std::optional<int> StrokeWidth;
    std::optional<int> StrokeColor; // TColor
    std::optional<int> GlowSize;
    std::optional<int> GlowColor; // TColor
    std::optional<int> GlowStrength;
    std::optional<int> LetterSpacing;
};

// "#RRGGBB" (the # may be left out) as a TColor, 0x00BBGGRR; raises
// TUsageError naming the option otherwise.
int ParseColourOption(const QString& option, const QString& text);

// The usage lines of these options.
QString StrokeGlowUsage();

// When `option` is one of these, reads its value through takeValue into
// options and returns true; raises TUsageError for a value out of range.
bool ParseStrokeGlowOption(const QString& option, const std::function<QString()>& takeValue,
                           TStrokeGlowOptions& options);

// The colours the Stroke and Glow swatches keep while their group is off,
// which switching the group on brings back. A new window's are the engine's
// own stroke and glow colours; a style that switches a group off keeps the
// colour the group had.
struct TParkedSwatches {
    TColor Stroke = 0;
    TColor Glow = 0;

    static TParkedSwatches StartUp();
    // What the window keeps when its design goes from `before` to `after`
    // (a style applied).
    void Follow(const TDesign& before, const TDesign& after);
};

// Sets the design's fields from the options that were given, as the window's
// controls would: --stroke and --glow switch their group on (bringing back
// its parked colour, as the switch does), a colour given for a group that is
// off is parked instead of shown, and values are kept within the field
// table's ranges.
void ApplyStrokeGlowOptions(TDesign& design, TParkedSwatches& parked, const TStrokeGlowOptions& options);
