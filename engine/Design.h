// TDesign: everything a design is, as one plain value: the text, its font,
// colours, every effect, stroke, glow and spacing, the image's own size and
// scale, and the background picture with its placement. What a project file
// holds, an undo step remembers, a style changes and Render draws.
//
// A design owns no widget and no Qt object; it is copied and compared like
// any value. The pictures it uses are named by their paths and, once read,
// held as shared immutable pictures (TDesignPicture): two designs that use
// the same picture share its pixels, and equality compares which pixels they
// hold, not how they were read.
//
// The values are what the window's controls hold: a swatch of a group that is
// switched off holds the window colour (clBtnFace), as it shows and as a
// project file stores it; a value box holds what was typed, unclamped. The
// depth effects' swatches (bevel to gradient stops) park nothing: they hold
// their colours whether their effect is on or off. The
// start-up values below are the window's at start-up, so a default TDesign
// saves exactly as a save right after start-up does.
//
// The field table (document/DesignTable.h) names every field once, with its
// project section and key, range and start-up value.
#pragma once

#include "engine/ArtImageLimits.h" // kImageSideMax
#include "platform/Types.h"

#include <QString>

#include <memory>

class TPicture;

// A picture a design uses, read once and shared; null for none.
using TDesignPicture = std::shared_ptr<const TPicture>;

// Whether two pictures hold the same pixels (none and an empty picture alike).
bool SamePixels(const TDesignPicture& a, const TDesignPicture& b);

// The image's size mode (the Image group's list): the preview's size, the
// drawing plus a margin, or a fixed width and height.
enum class TDesignSizeMode { Preview = 0, Fit = 1, Fixed = 2 };

// The image's limits: the margin, each side (after scaling as well), and the
// scale the window offers (1x to 4x) and the command line takes (1 to 8).
inline constexpr int kImageMarginMax = 1000;
inline constexpr int kImageDefaultMargin = 16;
inline constexpr int kWindowScaleMax = 4;
inline constexpr int kRenderScaleMax = 8;

// The print resolution: what an image's dots per inch say it prints at, and
// the screen's 96 while a design sets none.
inline constexpr int kDpiMin = 72;
inline constexpr int kDpiMax = 1200;
inline constexpr int kDefaultDpi = 96;

struct TDesign {
    // [text]
    QString Text = QStringLiteral("Lettrivex");

    // [font]
    QString Font = QStringLiteral("Arial"); // the face asked for; empty for none
    int Size = 33;                          // points
    bool Bold = false;
    bool Italic = false;
    bool Outline = false;
    bool StrikeOut = false;
    bool Underline = false;
    bool HorzMirror = false;
    bool VertMirror = false;

    // [texture]
    bool Texture = false;
    QString TexturePath;     // as the project names it; empty for none
    int TextureStyle = 1;    // the list's item: 0 Normal, 1 Tile, 2 Stretched, 3 Center; -1 none
    TDesignPicture TexturePicture;

    // [color]
    TColor TextColor = clBlack;
    TColor BackgroundColor = clWhite; // the person's colour, also while Transparent
    bool Transparent = false;

    // [gradual]: the gradient
    bool Gradual = false;
    TColor StartColor = clBtnFace;
    TColor EndColor = clBtnFace;
    int GradualLayout = 0; // the list's item, -1 none

    // [shadow]
    bool Shadow = false;
    TColor ShadowColor = clBtnFace;
    int ShadowBlur = 80;
    int ShadowAlpha = 70;
    int OffsetX = 2;
    int OffsetY = 2;

    // [effect]
    int Blur = 0;
    int Alpha = 100;
    int Angle = 0;
    int Noise = 0;
    int Spray = 0;
    int LetterSpacing = 0;

    // [stroke]
    bool Stroke = false;
    TColor StrokeColor = clBtnFace;
    int StrokeWidth = 3;

    // [glow]
    bool Glow = false;
    TColor GlowColor = clBtnFace;
    int GlowSize = 10;
    int GlowStrength = 75;

    // [image]
    TDesignSizeMode SizeMode = TDesignSizeMode::Preview;
    int ImageWidth = 800;
    int ImageHeight = 200;
    int ImageMargin = kImageDefaultMargin;
    int ImageScale = 1;

    // [background]
    QString BackgroundPath; // empty for none
    int BackgroundMode = 2; // 0 tiled, 1 stretched, 2 centred, 3 at the top-left
    TDesignPicture BackgroundPicture;

    // [bevel]: bevel and emboss, and the light of the depth effects
    bool Bevel = false;
    int BevelStyle = 0;     // 0 inner, 1 outer, 2 emboss, 3 pillow emboss
    int BevelTechnique = 0; // 0 smooth, 1 chisel
    int BevelDepth = 100;   // percent
    int BevelSize = 5;      // pixels
    int BevelSoften = 0;    // pixels
    int BevelDirection = 0; // 0 up, 1 down
    int LightAngle = 120;   // degrees, 0 from the right, 90 from above
    int LightAltitude = 30; // degrees
    TColor BevelHighlightColor = clWhite;
    int BevelHighlightOpacity = 75;
    TColor BevelShadowColor = clBlack;
    int BevelShadowOpacity = 75;

    // [innershadow]
    bool InnerShadow = false;
    TColor InnerShadowColor = clBlack;
    int InnerShadowOpacity = 75;
    int InnerShadowAngle = 120; // degrees, where the light comes from
    int InnerShadowDistance = 5;
    int InnerShadowChoke = 0; // percent of the size
    int InnerShadowSize = 5;

    // [innerglow]
    bool InnerGlow = false;
    TColor InnerGlowColor = 0x00BEFFFF; // pale yellow
    int InnerGlowOpacity = 75;
    int InnerGlowSize = 5;
    int InnerGlowChoke = 0;  // percent of the size
    int InnerGlowSource = 0; // 0 the edge, 1 the centre
    // [print]: the dots per inch the image prints at; files carry it only
    // once it differs from kDefaultDpi.
    int Dpi = kDefaultDpi;
    // [fontfile]: a font file the text is drawn with in place of an installed
    // family (its family wins over Font); absolute once read from a project,
    // empty for none.
    QString FontFile;

    // [emoji]: glyphs a colour font draws in colour (emoji) take the text's
    // fill like letters, as every design made before this switch drew them;
    // off, they keep their own colours over the fill.
    bool EmojiTakeFill = false;

    // [features]: OpenType features and variable axes (ShapedText.h); a
    // design that sets none is laid out by the toolkit as ever.
    bool Ligatures = true;
    bool SmallCaps = false;
    int Figures = 0;        // the list's item: 0 the font's own, 1 old-style, 2 tabular
    QString StylisticSets;  // the sets on, as numbers 1 to 20 ("1 3"); others are ignored
    int WeightAxis = 0;     // a variable font's weight; 0 for the face's own
    int WidthAxis = 0;      // a variable font's width; 0 for the face's own
    // [layout], [path], [warp]: lines, the path the text follows and the
    // warp of its outline (engine/TextShape.h), and fitting a fixed image.
    // The lists hold their items: TextAlign 0 left, 1 centre, 2 right,
    // 3 justified; PathShape 0 straight, 1 arc, 2 circle, 3 wave; PathSide
    // 0 over, 1 under, 2 over and under; Warp 0 none, 1 arch, 2 bulge,
    // 3 flag, 4 perspective.
    int TextAlign = 1;
    int LineSpacing = 100; // percent of the font's line height
    bool ShrinkToFit = false;
    bool Wrap = false;
    int PathShape = 0;
    int PathRadius = 150; // px
    int PathSide = 0;
    int PathStartAngle = 0; // degrees clockwise from the top
    int WaveAmplitude = 20; // px
    int WaveLength = 200;   // px
    int Warp = 0;
    int WarpAmount = 50; // -100 .. 100

    // [stroke2]: where the stroke lies, and a second stroke around it
    int StrokePosition = 0; // 0 outside, 1 centred, 2 inside
    bool Stroke2 = false;
    TColor Stroke2Color = clWhite;
    int Stroke2Width = 3;

    // [extrude]: the text's 3-D depth
    bool Extrude = false;
    int ExtrudeLength = 20;  // pixels
    int ExtrudeAngle = 315;  // degrees, 0 to the right, 90 up
    TColor ExtrudeFrontColor = 0x00404040;
    TColor ExtrudeBackColor = clBlack;
    int ExtrudeShading = 0; // 1: the sides lit by the bevel's light

    // [reflection]
    bool Reflection = false;
    int ReflectionGap = 0;      // pixels
    int ReflectionHeight = 50;  // percent of the drawing's height
    int ReflectionOpacity = 50; // percent at the top, fading to nothing

    // [gradientstops]: a gradient of several stops, when Gradual is on
    QString GradientStops;     // "#RRGGBB@P,..."; empty for the layout's two colours
    int GradientAngle = 0;     // degrees, 0 from left to right, 90 upward
    bool GradientRadial = false;
    int GradientCentreX = 50;  // percent of the text's box
    int GradientCentreY = 50;
    int GradientRadius = 100;  // percent of half the box's diagonal

    friend bool operator==(const TDesign& a, const TDesign& b);
};
