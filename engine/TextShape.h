// TArtTextShape: how the text is laid out before it becomes a mask: its
// lines (alignment and spacing), the path it follows (an arc, a full circle
// or a wave) and the warp its whole outline goes through (arch, bulge, flag,
// perspective).
//
// A text without line breaks, on no path and without a warp is drawn exactly
// as it always was (one line painted by the toolkit); only a text that needs
// it is laid out here (ShapedTextDrawing.h). A line break is LF: the document layer
// turns every other kind of break into one before the text reaches the engine.
//
// Lengths (radius, amplitude, wavelength) are in pixels of the unscaled
// design; LengthScale is what the engine multiplies them by (its drawing
// scale), so an image drawn twice as large bends its text alike.
#pragma once

#include "platform/Types.h"

enum class TTextAlign : std::uint8_t { Left = 0, Centre = 1, Right = 2, Justify = 3 };
enum class TTextPathKind : std::uint8_t { None = 0, Arc = 1, Circle = 2, Wave = 3 };
// Which way an arc bends: text over the top of a circle, under its bottom, or
// the first line over and the others under (a badge).
enum class TTextPathSide : std::uint8_t { Over = 0, Under = 1, OverAndUnder = 2 };
// Perspective narrows the top for a positive amount and the bottom for a
// negative one.
enum class TTextWarpKind : std::uint8_t { None = 0, Arch = 1, Bulge = 2, Flag = 3, Perspective = 4 };

inline constexpr int kLineSpacingMin = 50;
inline constexpr int kLineSpacingMax = 300;
inline constexpr int kWarpAmountMin = -100;
inline constexpr int kWarpAmountMax = 100;
inline constexpr int kPathRadiusMin = 10;
inline constexpr int kPathRadiusMax = 5000;
inline constexpr int kWaveAmplitudeMax = 500;
inline constexpr int kWaveLengthMin = 10;
inline constexpr int kWaveLengthMax = 5000;

struct TArtTextShape {
    TTextAlign Align = TTextAlign::Centre;
    int LineSpacing = 100; // percent of the font's line height
    TTextPathKind Path = TTextPathKind::None;
    int PathRadius = 150;
    TTextPathSide PathSide = TTextPathSide::Over;
    int StartAngle = 0; // degrees clockwise from the top, where a circle's text begins
    int WaveAmplitude = 20;
    int WaveLength = 200;
    TTextWarpKind Warp = TTextWarpKind::None;
    int WarpAmount = 50; // -100 .. 100
    double LengthScale = 1.0;

    friend bool operator==(const TArtTextShape&, const TArtTextShape&) = default;
};

// Whether the text is laid out here rather than painted as one line.
bool NeedsShaping(const TString& text, const TArtTextShape& shape);
// Whether the outline of the text is built and filled (a path or a warp),
// rather than its lines painted by the toolkit.
bool NeedsOutline(const TArtTextShape& shape);
