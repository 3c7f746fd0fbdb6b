// lettrivex-render's options for lines, paths, warps and fitting a fixed
// image, and how they reach the design (after the project and the style,
// as the window's controls would take them):
//
//   --align left|centre|right|justify     the lines' alignment (center too)
//   --line-spacing PERCENT                50..300 of the font's line height
//   --path none|arc|circle|wave           the path the text follows
//   --path-radius PX                      an arc's or circle's radius
//   --path-side over|under|both           an arc over, under, or a badge's both
//   --start-angle DEGREES                 where a circle's text begins
//   --wave-amplitude PX, --wave-length PX a wave's height and length
//   --warp none|arch|bulge|flag|perspective, --warp-amount -100..100
//   --shrink-to-fit, --wrap               fit the text into a fixed image
//
// --shrink-to-fit and --wrap need a fixed image: the project's, or the one
// --size gives (which then becomes a fixed image of that size).
#pragma once

#include "engine/Design.h"

#include <QString>

#include <functional>
#include <optional>

struct TTextLayoutOptions {
    std::optional<int> Align;
    std::optional<int> LineSpacing;
    std::optional<int> PathShape;
    std::optional<int> PathRadius;
    std::optional<int> PathSide;
    std::optional<int> StartAngle;
    std::optional<int> WaveAmplitude;
    std::optional<int> WaveLength;
    std::optional<int> Warp;
    std::optional<int> WarpAmount;
    bool ShrinkToFit = false;
    bool Wrap = false;
};

QString TextLayoutUsage();

// When `option` is one of these, reads its value through takeValue (or
// marks a switch through flag) into options and returns true; raises
// TUsageError for a value it cannot use.
bool ParseTextLayoutOption(const QString& option, const std::function<QString()>& takeValue,
                           const std::function<void(bool&)>& flag, TTextLayoutOptions& options);

// Sets the design's fields from the options given. `size` is --size, which
// --shrink-to-fit and --wrap turn into a fixed image; without it the design
// must have a fixed image already (TUsageError otherwise).
void ApplyTextLayoutOptions(TDesign& design, const TTextLayoutOptions& options, const std::optional<QSize>& size);

// Says on standard error when the text of a fixed image had to be cut to fit
// even at the smallest size (`what` names the image: "the text", "line 3 of
// names.txt").
// What ReportCutText says, without the program's name; empty when the text fits.
QString CutTextNote(const TDesign& design, const std::string& what);
void ReportCutText(const TDesign& design, const std::string& what);
