// The settings of the effects that give the text depth and light: bevel and
// emboss, inner shadow, inner glow, where the stroke lies, a second stroke,
// extrusion, reflection and gradients of several stops.
//
// A plain value that TArtEffect holds and copies whole: every part is off in
// a new effect, and then nothing of it changes a pixel. Values are stored as
// given; the ranges below bind the callers (the field table keeps a
// project's values within them), and the kernels clamp again where a value
// out of range could reach memory.
#pragma once

#include "platform/Types.h"

#include <cstdint>

enum class TBevelStyle : std::uint8_t { Inner = 0, Outer = 1, Emboss = 2, Pillow = 3 };
enum class TBevelTechnique : std::uint8_t { Smooth = 0, Chisel = 1 };

constexpr int BevelDepthMin = 1, BevelDepthMax = 1000; // percent
constexpr int BevelSizeMax = 250;                      // pixels
constexpr int BevelSoftenMax = 16;                     // pixels
constexpr int LightAngleMax = 360;                     // degrees, 0 from the right, 90 from above
constexpr int LightAltitudeMax = 90;                   // degrees above the page

// Where the light comes from, shared by the bevel and the extrusion's shading.
struct TArtLight {
    int Angle = 120;
    int Altitude = 30;
    friend bool operator==(const TArtLight&, const TArtLight&) = default;
};

struct TArtBevel {
    bool Enabled = false;
    TBevelStyle Style = TBevelStyle::Inner;
    TBevelTechnique Technique = TBevelTechnique::Smooth;
    int Depth = 100;   // how steep the slopes look, percent
    int Size = 5;      // how wide the slopes are, pixels
    int Soften = 0;    // a blur of the surface, pixels
    bool Down = false; // the surface pushed in instead of raised
    TColor HighlightColor = clWhite;
    int HighlightOpacity = 75; // percent
    TColor ShadowColor = clBlack;
    int ShadowOpacity = 75; // percent
    friend bool operator==(const TArtBevel&, const TArtBevel&) = default;
};

constexpr int InnerDistanceMax = 100; // pixels
constexpr int InnerSizeMax = 250;     // pixels
constexpr int ChokeMax = 100;         // percent

// A shadow cast inside the text by its edge, away from the light: the
// text's outside moved `Distance` pixels along `Angle` (the direction the
// light comes from; the shadow falls the other way), grown by Choke percent
// of Size and blurred over the rest of it.
struct TArtInnerShadow {
    bool Enabled = false;
    TColor Color = clBlack;
    int Opacity = 75; // percent
    int Angle = 120;  // degrees, as the light's
    int Distance = 5;
    int Choke = 0;
    int Size = 5;
    friend bool operator==(const TArtInnerShadow&, const TArtInnerShadow&) = default;
};

// A glow inside the text, from its edge inward (or from its middle out),
// fading to nothing over Size pixels, full over the first Choke percent.
struct TArtInnerGlow {
    bool Enabled = false;
    TColor Color = 0x00BEFFFF; // pale yellow
    int Opacity = 75;          // percent
    int Size = 5;
    int Choke = 0;
    bool FromCentre = false;
    friend bool operator==(const TArtInnerGlow&, const TArtInnerGlow&) = default;
};

// Where the stroke's band lies against the glyphs' edge: all outside (the
// band grows the glyphs, drawn under them), half out and half in, or all
// inside (drawn over the fill).
enum class TStrokePosition : std::uint8_t { Outside = 0, Centre = 1, Inside = 2 };

// A second band around the first stroke (or around the glyphs without one).
struct TArtStroke2 {
    bool Enabled = false;
    TColor Color = clWhite;
    int Width = 3; // StrokeWidthMin..StrokeWidthMax
    friend bool operator==(const TArtStroke2&, const TArtStroke2&) = default;
};

// The parts of a stroke of `width` outside and inside the glyphs.
constexpr int StrokeOutsidePart(TStrokePosition position, int width)
{
    return position == TStrokePosition::Inside ? 0 : position == TStrokePosition::Centre ? (width + 1) / 2 : width;
}
constexpr int StrokeInsidePart(TStrokePosition position, int width)
{
    return width - StrokeOutsidePart(position, width);
}

constexpr int ExtrudeLengthMax = 200; // pixels

// Depth drawn behind the text: the shape (with its strokes) repeated along
// `Angle` for `Length` pixels, its colour going from Front at the shape to
// Back at the far end.
struct TArtExtrusion {
    bool Enabled = false;
    int Length = 20;
    int Angle = 315; // degrees, 0 to the right, 90 up: down and right
    TColor Front = 0x00404040;
    TColor Back = clBlack;
    bool Shaded = false; // sides lit by the bevel's light
    friend bool operator==(const TArtExtrusion&, const TArtExtrusion&) = default;
};

constexpr int ReflectionGapMax = 200; // pixels

// A mirrored copy of the bottom of the drawing below it, `Gap` pixels down,
// `Height` percent of the drawing's height, from `Opacity` percent fading
// to nothing.
struct TArtReflection {
    bool Enabled = false;
    int Gap = 0;
    int Height = 50;  // percent
    int Opacity = 50; // percent
    friend bool operator==(const TArtReflection&, const TArtReflection&) = default;
};

constexpr int GradientStopsMax = 8;

// A gradient of 2..8 colour stops (positions 0..100 percent, in order), along
// any angle or round a centre, over the whole text's box. Without stops
// (Count 0) the gradient is one of the six layouts of TArtGradual.
struct TArtGradientStops {
    int Count = 0;
    TColor Colors[GradientStopsMax] = {};
    int Positions[GradientStopsMax] = {};
    int Angle = 0; // degrees, 0 from left to right, 90 from bottom to top
    bool Radial = false;
    int CentreX = 50, CentreY = 50; // percent of the box
    int Radius = 100;               // percent of half the box's diagonal
    friend bool operator==(const TArtGradientStops&, const TArtGradientStops&) = default;
};

struct TArtDepth {
    TArtLight Light;
    TArtGradientStops Gradient;
    TArtReflection Reflection;
    TArtExtrusion Extrusion;
    TStrokePosition StrokePosition = TStrokePosition::Outside;
    TArtStroke2 Stroke2;
    TArtBevel Bevel;
    TArtInnerShadow InnerShadow;
    TArtInnerGlow InnerGlow;
    friend bool operator==(const TArtDepth&, const TArtDepth&) = default;
};
