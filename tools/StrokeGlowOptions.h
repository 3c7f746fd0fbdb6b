// lettrivex-render's options for stroke, glow and letter spacing, and how they
// reach the window: through its controls, after the project is loaded, so a
// project's own values are the starting point and the options override them.
//
//   --stroke WIDTH          stroke on, band width 1..64 pixels
//   --stroke-color COLOR    its colour, #RRGGBB
//   --glow SIZE             glow on, reach 1..64 pixels
//   --glow-color COLOR      its colour, #RRGGBB
//   --glow-strength N       0..100 (percent at the edge)
//   --letter-spacing PX     -20..100 pixels after every character
#pragma once

#include <QString>

#include <functional>
#include <optional>

class TMainForm;

struct TStrokeGlowOptions {
    std::optional<int> StrokeWidth;
    std::optional<int> StrokeColor; // TColor
    std::optional<int> GlowSize;
    std::optional<int> GlowColor; // TColor
    std::optional<int> GlowStrength;
    std::optional<int> LetterSpacing;
};

// The usage lines of these options.
QString StrokeGlowUsage();

// When `option` is one of these, reads its value through takeValue into
// options and returns true; raises TUsageError for a value out of range.
bool ParseStrokeGlowOption(const QString& option, const std::function<QString()>& takeValue,
                           TStrokeGlowOptions& options);

// Sets the window's controls from the options that were given, then
// transfers them to the label.
void ApplyStrokeGlowOptions(TMainForm& form, const TStrokeGlowOptions& options);
