/*
 * Defines the table that ties each listed design field to its place in a project file, its kind,
 * its range and its behaviour when the key is absent, then compares designs by walking that table.
 * Code elsewhere reaches the rows through DesignRows; DifferingRows goes through them in order and
 * asks SameField about each. SameField reaches the value through the member pointer held in the
 * row, so one row is enough for a field to be compared. The table is constant and is the only
 * state these functions share. The order of its rows carries meaning, because it sets both the
 * file's key order and the order of reported differences.
 */
#include "document/DesignTable.h"

#include "engine/ArtDepthParams.h"
#include "engine/ArtGlow.h"
#include "engine/ArtStroke.h"
#include "engine/ArtStrokeGlowParams.h"
#include "engine/DesignParams.h"
#include "platform/ColorGlyphs.h"
#include "platform/QtBridge.h"

#include <algorithm>
#include "engine/TextShape.h"

namespace {
using D = TDesign;
using K = TDesignFieldKind;
using M = TMissingKey;
using W = TWrittenWhen;

// The section names are kept here so that rows of one section share a single spelling; a row with
// a variant spelling would land in a section of its own. Rows store only the pointer, which works
// because these arrays live as long as the program. In the rows a bare Text is this section name,
// while K::Text is a kind of value.
constexpr char16_t Text[] = u"text";
constexpr char16_t Font[] = u"font";
// The key Image inside this section holds the texture's path and has nothing to do with the
// separate section named image further down.
constexpr char16_t Texture[] = u"texture";
constexpr char16_t Color[] = u"color";
// Both colours here have a replacement of their own for an absent key: white for the start and
// black for the end. The layout has none and falls back to the start-up value.
constexpr char16_t Gradual[] = u"gradual";
constexpr char16_t Shadow[] = u"shadow";
// This section mixes two rules for absent keys. Blur, Alpha, Angle, Noise and Spray keep what the
// design being read onto already holds, while LetterSpacing goes back to its start-up value.
// Reading a file without the section onto a design with Blur 30 and LetterSpacing 5 therefore
// leaves Blur at 30 but resets the spacing.
constexpr char16_t Effect[] = u"effect";
constexpr char16_t Stroke[] = u"stroke";
constexpr char16_t Glow[] = u"glow";
// One changed value is enough to have the whole section written, so a changed margin also brings
// the mode, width, height and scale into the file.
constexpr char16_t Image[] = u"image";
// Both keys depend on the picture's path. With an empty path the mode is not saved either, even if
// it differs from the start-up value, and reading the file back gives the start-up mode.
constexpr char16_t Background[] = u"background";
// Some keys here, such as ShadowColor, also occur in other sections. A key is unique only together
// with its section, so a lookup by key alone could hit the wrong field.
constexpr char16_t Bevel[] = u"bevel";
constexpr char16_t InnerShadow[] = u"innershadow";
constexpr char16_t InnerGlow[] = u"innerglow";
// StrokePosition is kept here and not in the stroke section, which is always written. Changing
// only the position is thus enough to write this section, together with the second stroke's
// switch, colour and width.
constexpr char16_t Stroke2[] = u"stroke2";
constexpr char16_t Extrude[] = u"extrude";
constexpr char16_t Reflection[] = u"reflection";
// Stops, angle and the radial settings sit apart from the gradual section: that one is always
// written, this one only when one of its values has left the start-up state.
constexpr char16_t GradientStops[] = u"gradientstops";
constexpr char16_t Print[] = u"print";
constexpr char16_t FontFile[] = u"fontfile";
// This switch is compared with what DrawsColorGlyphs answers, not with the start-up value. For
// text with colour glyphs the answer is true, so a design whose emoji take the fill omits the key
// and one whose emoji keep their colours writes it. For text without them the reverse holds.
constexpr char16_t Emoji[] = u"emoji";
constexpr char16_t Features[] = u"features";
// This is the highest valid index, not the number of choices: 0, 1 and 2 are accepted, and 3 would
// load as no selection (-1).
constexpr int FiguresLast = 2;  // the font's own, old-style, tabular
// Both axes use the range 0 to 1000 as plain numbers, so a stored 1200 is clamped to 1000 and not
// rejected.
constexpr int AxisMax = 1000;   // beyond every weight and width an axis has

// Whether the design's text holds glyphs that its font (or the fallback the
// toolkit chooses) draws in colour: in a file made before colour glyphs were
// kept, those took the fill.
bool DrawsColorGlyphs(const TDesign& design)
{
    // The result depends on the design's text and font, so those must be filled in before this is
    // asked. The table ensures it by placing the text, font and font file rows ahead of the emoji
    // row; with the emoji row moved above them, the answer would come from values not yet read
    // from the file.
    TLogFont log;
    // The family comes from DesignFontFamily and not straight from design.Font, so this check
    // follows the same choice of family as that function. Bold, italic and the other font switches
    // are not passed on.
    log.FaceName = FromQString(DesignFontFamily(design));
    // A negative height follows the LOGFONT convention, where it means the character height and
    // not the line cell's height. The lower bound of 1 matters because 0 would ask for a default
    // height and a negative size would flip the sign: 48 gives -48, while 0 and -5 both give -1.
    log.Height = -std::max(design.Size, 1);
    return HasColorGlyphs(log, FromQString(design.Text));
}
// Layout, path and warp are three sections because the decision to write is made for each section.
// A design that changes only its warp writes the warp section's two keys and none of the layout or
// path keys.
constexpr char16_t TextLayout[] = u"layout";
constexpr char16_t TextPath[] = u"path";
constexpr char16_t TextWarp[] = u"warp";

// The value boxes' ranges, as the window sets them.
constexpr int SizeMin = 1, SizeMax = 200;
// Used with both signs, for the effect's Angle and the path's StartAngle, which gives -360 to 360.
// The light, shadow, extrude and gradient angles start at 0 and take LightAngleMax instead.
constexpr int AngleMax = 360;
// Many more rows rely on this limit than those named beside it: the bevel, inner shadow, inner
// glow and reflection opacities, the reflection's height and the gradient's centre. Changing it
// for one of them changes the accepted range of all.
constexpr int PercentMax = 100; // blur, alpha, the shadow's blur and alpha
constexpr int DrawsMax = 255;   // noise and spray
// Serves as both bounds of each shadow offset, so the range is symmetric, -20 to 20, and a stored
// 35 becomes 20.
constexpr int OffsetMax = 20;

// The lists' last items.
constexpr int TextureStyleLast = 3; // Normal, Tile, Stretched, Center
// A list item's limit has to grow with its list. There are six layouts, 0 to 5; if a seventh were
// added without raising this, its index 6 would load as no selection.
constexpr int GradualLayoutLast = 5; // left to right ... middle to top and bottom
// Unlike the texture style, this row is a Number and not a ListItem, so an index outside the range
// is clamped and never turns into -1: a stored 7 becomes 3. Changing the row's kind would change
// how such files load.
constexpr int BackgroundModeLast = 3; // tiled, stretched, centred, at the top-left
// Also a Number, so a stored 9 becomes 2. The member itself is a TDesignSizeMode and not an int,
// so code that visits the fields has to handle that type as well.
constexpr int SizeModeLast = 2;       // preview size, fit to text, fixed
constexpr int TextAlignLast = 3;      // left, centre, right, justified
// The path's shape and side and the warp's style are list items, so a reader may leave -1 in them;
// code that uses these fields as an index must allow for that.
constexpr int PathShapeLast = 3;      // straight, arc, circle, wave
constexpr int PathSideLast = 2;       // over, under, over and under
constexpr int WarpLast = 4;           // none, arch, bulge, flag, perspective

// What a file without the stroke's or the glow's colour gives: the colours
// the engine's stroke and glow start with.
constexpr TColor StrokeModelColour = 0x0000FF; // red
// Colours are stored as 0x00BBGGRR, so the lowest byte is red: this value has red 255, green 215
// and blue 0. Written in the usual web order, the same digits would give a blue.
constexpr TColor GlowModelColour = 0x00D7FF;   // gold

// When adding a row, keep its section's rows together and give them the same Written value, since
// the writer decides for a whole section. Designated initialisers must follow the order in which
// TDesignRow declares its members, or the row will not compile. Names are not unique: "Texture
// Picture" and "Background Picture" each appear once for the path and once for the picture, so
// identify a row by its member. Fields left out take the struct's defaults, such as a range of 0
// to 0, the start-up value for an absent key, and Always for Written.
const TDesignRow Rows[] = {
    {.Name = u"Text", .Section = Text, .Key = u"Text", .Member = &D::Text, .Kind = K::Text, .Typed = true},

    {.Name = u"Font", .Section = Font, .Key = u"Font", .Member = &D::Font, .Kind = K::Text},
    {.Name = u"Size", .Section = Font, .Key = u"Size", .Member = &D::Size, .Kind = K::Number, .Min = SizeMin,
     .Max = SizeMax, .Typed = true},
    {.Name = u"Bold", .Section = Font, .Key = u"Bold", .Member = &D::Bold, .Kind = K::Switch},
    {.Name = u"Italic", .Section = Font, .Key = u"Italic", .Member = &D::Italic, .Kind = K::Switch},
    {.Name = u"Outline", .Section = Font, .Key = u"Outline", .Member = &D::Outline, .Kind = K::Switch},
    {.Name = u"StrikeOut", .Section = Font, .Key = u"StrikeOut", .Member = &D::StrikeOut, .Kind = K::Switch},
    {.Name = u"Underline", .Section = Font, .Key = u"Underline", .Member = &D::Underline, .Kind = K::Switch},
    {.Name = u"Horz Mirror", .Section = Font, .Key = u"HorzMirror", .Member = &D::HorzMirror, .Kind = K::Switch},
    {.Name = u"Vert Mirror", .Section = Font, .Key = u"VertMirror", .Member = &D::VertMirror, .Kind = K::Switch},

    {.Name = u"Texture", .Section = Texture, .Key = u"Texture", .Member = &D::Texture, .Kind = K::Switch},
    {.Name = u"Texture Picture", .Section = Texture, .Key = u"Image", .Member = &D::TexturePath, .Kind = K::Path},
    {.Name = u"Texture Style", .Section = Texture, .Key = u"Style", .Member = &D::TextureStyle, .Kind = K::ListItem,
     .Min = 0, .Max = TextureStyleLast},

    {.Name = u"Text Color", .Section = Color, .Key = u"TextColor", .Member = &D::TextColor, .Kind = K::Colour},
    {.Name = u"Background Color", .Section = Color, .Key = u"BackgroundColor", .Member = &D::BackgroundColor,
     .Kind = K::Colour},
    {.Name = u"Transparent", .Section = Color, .Key = u"Transparent", .Member = &D::Transparent, .Kind = K::Switch},

    {.Name = u"Gradual", .Section = Gradual, .Key = u"Gradual", .Member = &D::Gradual, .Kind = K::Switch},
    {.Name = u"Start Color", .Section = Gradual, .Key = u"StartColor", .Member = &D::StartColor, .Kind = K::Colour,
     .Missing = M::GivesColour, .MissingColour = clWhite},
    {.Name = u"End Color", .Section = Gradual, .Key = u"EndColor", .Member = &D::EndColor, .Kind = K::Colour,
     .Missing = M::GivesColour, .MissingColour = clBlack},
    {.Name = u"Gradient Layout", .Section = Gradual, .Key = u"Layout", .Member = &D::GradualLayout,
     .Kind = K::ListItem, .Min = 0, .Max = GradualLayoutLast},

    {.Name = u"Shadow", .Section = Shadow, .Key = u"Shadow", .Member = &D::Shadow, .Kind = K::Switch},
    {.Name = u"Shadow Color", .Section = Shadow, .Key = u"ShadowColor", .Member = &D::ShadowColor, .Kind = K::Colour,
     .Missing = M::GivesColour, .MissingColour = clBlack},
    {.Name = u"Shadow Blur", .Section = Shadow, .Key = u"ShadowBlur", .Member = &D::ShadowBlur, .Kind = K::Number,
     .Min = 0, .Max = PercentMax, .Typed = true},
    {.Name = u"Shadow Alpha", .Section = Shadow, .Key = u"ShadowAlpha", .Member = &D::ShadowAlpha, .Kind = K::Number,
     .Min = 0, .Max = PercentMax, .Typed = true},
    {.Name = u"Offset X", .Section = Shadow, .Key = u"OffsetX", .Member = &D::OffsetX, .Kind = K::Number,
     .Min = -OffsetMax, .Max = OffsetMax, .Typed = true},
    {.Name = u"Offset Y", .Section = Shadow, .Key = u"OffsetY", .Member = &D::OffsetY, .Kind = K::Number,
     .Min = -OffsetMax, .Max = OffsetMax, .Typed = true},

    // Older files lack the effect section's first five keys.
    {.Name = u"Blur", .Section = Effect, .Key = u"Blur", .Member = &D::Blur, .Kind = K::Number, .Min = 0,
     .Max = PercentMax, .Missing = M::KeepsValue, .Typed = true},
    {.Name = u"Alpha", .Section = Effect, .Key = u"Alpha", .Member = &D::Alpha, .Kind = K::Number, .Min = 0,
     .Max = PercentMax, .Missing = M::KeepsValue, .Typed = true},
    {.Name = u"Angle", .Section = Effect, .Key = u"Angle", .Member = &D::Angle, .Kind = K::Number, .Min = -AngleMax,
     .Max = AngleMax, .Missing = M::KeepsValue, .Typed = true},
    {.Name = u"Noise", .Section = Effect, .Key = u"Noise", .Member = &D::Noise, .Kind = K::Number, .Min = 0,
     .Max = DrawsMax, .Missing = M::KeepsValue, .Typed = true},
    {.Name = u"Spray", .Section = Effect, .Key = u"Spray", .Member = &D::Spray, .Kind = K::Number, .Min = 0,
     .Max = DrawsMax, .Missing = M::KeepsValue, .Typed = true},
    {.Name = u"Letter Spacing", .Section = Effect, .Key = u"LetterSpacing", .Member = &D::LetterSpacing,
     .Kind = K::Number, .Min = LetterSpacingMin, .Max = LetterSpacingMax, .Typed = true},

    {.Name = u"Stroke", .Section = Stroke, .Key = u"Stroke", .Member = &D::Stroke, .Kind = K::Switch},
    {.Name = u"Stroke Color", .Section = Stroke, .Key = u"StrokeColor", .Member = &D::StrokeColor, .Kind = K::Colour,
     .Missing = M::GivesColour, .MissingColour = StrokeModelColour},
    {.Name = u"Stroke Width", .Section = Stroke, .Key = u"StrokeWidth", .Member = &D::StrokeWidth, .Kind = K::Number,
     .Min = StrokeWidthMin, .Max = StrokeWidthMax, .Typed = true},

    {.Name = u"Glow", .Section = Glow, .Key = u"Glow", .Member = &D::Glow, .Kind = K::Switch},
    {.Name = u"Glow Color", .Section = Glow, .Key = u"GlowColor", .Member = &D::GlowColor, .Kind = K::Colour,
     .Missing = M::GivesColour, .MissingColour = GlowModelColour},
    {.Name = u"Glow Size", .Section = Glow, .Key = u"GlowSize", .Member = &D::GlowSize, .Kind = K::Number,
     .Min = GlowSizeMin, .Max = GlowSizeMax, .Typed = true},
    {.Name = u"Glow Strength", .Section = Glow, .Key = u"GlowStrength", .Member = &D::GlowStrength,
     .Kind = K::Number, .Min = GlowStrengthMin, .Max = GlowStrengthMax, .Typed = true},

    // The image's own section, written only when it says something.
    {.Name = u"Image Size", .Section = Image, .Key = u"SizeMode", .Member = &D::SizeMode, .Kind = K::Number,
     .Min = 0, .Max = SizeModeLast, .Written = W::SectionChanged},
    {.Name = u"Image Width", .Section = Image, .Key = u"Width", .Member = &D::ImageWidth, .Kind = K::Number,
     .Min = 1, .Max = kImageSideMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Image Height", .Section = Image, .Key = u"Height", .Member = &D::ImageHeight, .Kind = K::Number,
     .Min = 1, .Max = kImageSideMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Image Margin", .Section = Image, .Key = u"Margin", .Member = &D::ImageMargin, .Kind = K::Number,
     .Min = 0, .Max = kImageMarginMax, .Written = W::SectionChanged, .Typed = true},
    // Up to the command line's largest; the window's reader keeps it within its own.
    {.Name = u"Image Scale", .Section = Image, .Key = u"Scale", .Member = &D::ImageScale, .Kind = K::Number,
     .Min = 1, .Max = kRenderScaleMax, .Written = W::SectionChanged},

    {.Name = u"Background Picture", .Section = Background, .Key = u"Picture", .Member = &D::BackgroundPath,
     .Kind = K::Path, .Written = W::SectionHasPath},
    {.Name = u"Background Mode", .Section = Background, .Key = u"Mode", .Member = &D::BackgroundMode,
     .Kind = K::Number, .Min = 0, .Max = BackgroundModeLast, .Written = W::SectionHasPath},

    // The depth effects' sections, after the older ones, each written only
    // when it says something.
    {.Name = u"Bevel", .Section = Bevel, .Key = u"Bevel", .Member = &D::Bevel, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Bevel Style", .Section = Bevel, .Key = u"Style", .Member = &D::BevelStyle, .Kind = K::ListItem,
     .Min = 0, .Max = 3, .Written = W::SectionChanged},
    {.Name = u"Bevel Technique", .Section = Bevel, .Key = u"Technique", .Member = &D::BevelTechnique,
     .Kind = K::ListItem, .Min = 0, .Max = 1, .Written = W::SectionChanged},
    {.Name = u"Bevel Depth", .Section = Bevel, .Key = u"Depth", .Member = &D::BevelDepth, .Kind = K::Number,
     .Min = BevelDepthMin, .Max = BevelDepthMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Bevel Size", .Section = Bevel, .Key = u"Size", .Member = &D::BevelSize, .Kind = K::Number, .Min = 0,
     .Max = BevelSizeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Bevel Soften", .Section = Bevel, .Key = u"Soften", .Member = &D::BevelSoften, .Kind = K::Number,
     .Min = 0, .Max = BevelSoftenMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Bevel Direction", .Section = Bevel, .Key = u"Direction", .Member = &D::BevelDirection,
     .Kind = K::ListItem, .Min = 0, .Max = 1, .Written = W::SectionChanged},
    {.Name = u"Light Angle", .Section = Bevel, .Key = u"LightAngle", .Member = &D::LightAngle, .Kind = K::Number,
     .Min = 0, .Max = LightAngleMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Light Altitude", .Section = Bevel, .Key = u"LightAltitude", .Member = &D::LightAltitude,
     .Kind = K::Number, .Min = 0, .Max = LightAltitudeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Highlight Color", .Section = Bevel, .Key = u"HighlightColor", .Member = &D::BevelHighlightColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Highlight Opacity", .Section = Bevel, .Key = u"HighlightOpacity", .Member = &D::BevelHighlightOpacity,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Bevel Shadow Color", .Section = Bevel, .Key = u"ShadowColor", .Member = &D::BevelShadowColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Bevel Shadow Opacity", .Section = Bevel, .Key = u"ShadowOpacity", .Member = &D::BevelShadowOpacity,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Inner Shadow", .Section = InnerShadow, .Key = u"InnerShadow", .Member = &D::InnerShadow,
     .Kind = K::Switch, .Written = W::SectionChanged},
    {.Name = u"Inner Shadow Color", .Section = InnerShadow, .Key = u"Color", .Member = &D::InnerShadowColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Inner Shadow Opacity", .Section = InnerShadow, .Key = u"Opacity", .Member = &D::InnerShadowOpacity,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Shadow Angle", .Section = InnerShadow, .Key = u"Angle", .Member = &D::InnerShadowAngle,
     .Kind = K::Number, .Min = 0, .Max = LightAngleMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Shadow Distance", .Section = InnerShadow, .Key = u"Distance",
     .Member = &D::InnerShadowDistance, .Kind = K::Number, .Min = 0, .Max = InnerDistanceMax,
     .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Shadow Choke", .Section = InnerShadow, .Key = u"Choke", .Member = &D::InnerShadowChoke,
     .Kind = K::Number, .Min = 0, .Max = ChokeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Shadow Size", .Section = InnerShadow, .Key = u"Size", .Member = &D::InnerShadowSize,
     .Kind = K::Number, .Min = 0, .Max = InnerSizeMax, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Inner Glow", .Section = InnerGlow, .Key = u"InnerGlow", .Member = &D::InnerGlow, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Inner Glow Color", .Section = InnerGlow, .Key = u"Color", .Member = &D::InnerGlowColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Inner Glow Opacity", .Section = InnerGlow, .Key = u"Opacity", .Member = &D::InnerGlowOpacity,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Glow Size", .Section = InnerGlow, .Key = u"Size", .Member = &D::InnerGlowSize,
     .Kind = K::Number, .Min = 0, .Max = InnerSizeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Glow Choke", .Section = InnerGlow, .Key = u"Choke", .Member = &D::InnerGlowChoke,
     .Kind = K::Number, .Min = 0, .Max = ChokeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Inner Glow Source", .Section = InnerGlow, .Key = u"Source", .Member = &D::InnerGlowSource,
     .Kind = K::ListItem, .Min = 0, .Max = 1, .Written = W::SectionChanged},
    // The print resolution, written only once it is set.
    {.Name = u"Print Resolution", .Section = Print, .Key = u"Dpi", .Member = &D::Dpi, .Kind = K::Number,
     .Min = kDpiMin, .Max = kDpiMax, .Written = W::SectionChanged, .Typed = true},
    // A font file, written only when the design names one.
    {.Name = u"Font File", .Section = FontFile, .Key = u"File", .Member = &D::FontFile, .Kind = K::Path,
     .Written = W::SectionHasPath},

    // Emoji in colour; files made before the switch lack it and are read as
    // they were drawn, the emoji taking the fill.
    {.Name = u"Emoji Take the Fill", .Section = Emoji, .Key = u"TakeFill", .Member = &D::EmojiTakeFill,
     .Kind = K::Switch, .Missing = M::FromDesign, .Written = W::UnlikeMissing, .MissingSwitch = DrawsColorGlyphs},

    // OpenType features and variable axes, written only when one is set.
    {.Name = u"Ligatures", .Section = Features, .Key = u"Ligatures", .Member = &D::Ligatures, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Small Capitals", .Section = Features, .Key = u"SmallCaps", .Member = &D::SmallCaps,
     .Kind = K::Switch, .Written = W::SectionChanged},
    {.Name = u"Figures", .Section = Features, .Key = u"Figures", .Member = &D::Figures, .Kind = K::ListItem,
     .Min = 0, .Max = FiguresLast, .Written = W::SectionChanged},
    {.Name = u"Stylistic Sets", .Section = Features, .Key = u"StylisticSets", .Member = &D::StylisticSets,
     .Kind = K::Text, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Weight Axis", .Section = Features, .Key = u"Weight", .Member = &D::WeightAxis, .Kind = K::Number,
     .Min = 0, .Max = AxisMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Width Axis", .Section = Features, .Key = u"Width", .Member = &D::WidthAxis, .Kind = K::Number,
     .Min = 0, .Max = AxisMax, .Written = W::SectionChanged, .Typed = true},
    // Lines, path and warp, each section written only when it says something.
    {.Name = u"Alignment", .Section = TextLayout, .Key = u"Align", .Member = &D::TextAlign, .Kind = K::ListItem,
     .Min = 0, .Max = TextAlignLast, .Written = W::SectionChanged},
    {.Name = u"Line Spacing", .Section = TextLayout, .Key = u"LineSpacing", .Member = &D::LineSpacing,
     .Kind = K::Number, .Min = kLineSpacingMin, .Max = kLineSpacingMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Shrink to Fit", .Section = TextLayout, .Key = u"ShrinkToFit", .Member = &D::ShrinkToFit,
     .Kind = K::Switch, .Written = W::SectionChanged},
    {.Name = u"Wrap", .Section = TextLayout, .Key = u"Wrap", .Member = &D::Wrap, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Path", .Section = TextPath, .Key = u"Shape", .Member = &D::PathShape, .Kind = K::ListItem, .Min = 0,
     .Max = PathShapeLast, .Written = W::SectionChanged},
    {.Name = u"Path Radius", .Section = TextPath, .Key = u"Radius", .Member = &D::PathRadius, .Kind = K::Number,
     .Min = kPathRadiusMin, .Max = kPathRadiusMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Path Side", .Section = TextPath, .Key = u"Side", .Member = &D::PathSide, .Kind = K::ListItem, .Min = 0,
     .Max = PathSideLast, .Written = W::SectionChanged},
    {.Name = u"Start Angle", .Section = TextPath, .Key = u"StartAngle", .Member = &D::PathStartAngle,
     .Kind = K::Number, .Min = -AngleMax, .Max = AngleMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Wave Amplitude", .Section = TextPath, .Key = u"Amplitude", .Member = &D::WaveAmplitude,
     .Kind = K::Number, .Min = 0, .Max = kWaveAmplitudeMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Wavelength", .Section = TextPath, .Key = u"WaveLength", .Member = &D::WaveLength, .Kind = K::Number,
     .Min = kWaveLengthMin, .Max = kWaveLengthMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Warp", .Section = TextWarp, .Key = u"Style", .Member = &D::Warp, .Kind = K::ListItem, .Min = 0,
     .Max = WarpLast, .Written = W::SectionChanged},
    {.Name = u"Warp Amount", .Section = TextWarp, .Key = u"Amount", .Member = &D::WarpAmount, .Kind = K::Number,
     .Min = kWarpAmountMin, .Max = kWarpAmountMax, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Stroke Position", .Section = Stroke2, .Key = u"StrokePosition", .Member = &D::StrokePosition,
     .Kind = K::ListItem, .Min = 0, .Max = 2, .Written = W::SectionChanged},
    {.Name = u"Second Stroke", .Section = Stroke2, .Key = u"Stroke2", .Member = &D::Stroke2, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Second Stroke Color", .Section = Stroke2, .Key = u"Color", .Member = &D::Stroke2Color,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Second Stroke Width", .Section = Stroke2, .Key = u"Width", .Member = &D::Stroke2Width,
     .Kind = K::Number, .Min = StrokeWidthMin, .Max = StrokeWidthMax, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Extrude", .Section = Extrude, .Key = u"Extrude", .Member = &D::Extrude, .Kind = K::Switch,
     .Written = W::SectionChanged},
    {.Name = u"Extrude Length", .Section = Extrude, .Key = u"Length", .Member = &D::ExtrudeLength,
     .Kind = K::Number, .Min = 0, .Max = ExtrudeLengthMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Extrude Angle", .Section = Extrude, .Key = u"Angle", .Member = &D::ExtrudeAngle, .Kind = K::Number,
     .Min = 0, .Max = LightAngleMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Extrude Front Color", .Section = Extrude, .Key = u"FrontColor", .Member = &D::ExtrudeFrontColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Extrude Back Color", .Section = Extrude, .Key = u"BackColor", .Member = &D::ExtrudeBackColor,
     .Kind = K::Colour, .Written = W::SectionChanged},
    {.Name = u"Extrude Shading", .Section = Extrude, .Key = u"Shading", .Member = &D::ExtrudeShading,
     .Kind = K::ListItem, .Min = 0, .Max = 1, .Written = W::SectionChanged},

    {.Name = u"Reflection", .Section = Reflection, .Key = u"Reflection", .Member = &D::Reflection,
     .Kind = K::Switch, .Written = W::SectionChanged},
    {.Name = u"Reflection Gap", .Section = Reflection, .Key = u"Gap", .Member = &D::ReflectionGap,
     .Kind = K::Number, .Min = 0, .Max = ReflectionGapMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Reflection Height", .Section = Reflection, .Key = u"Height", .Member = &D::ReflectionHeight,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Reflection Opacity", .Section = Reflection, .Key = u"Opacity", .Member = &D::ReflectionOpacity,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Gradient Stops", .Section = GradientStops, .Key = u"Stops", .Member = &D::GradientStops,
     .Kind = K::Text, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Gradient Angle", .Section = GradientStops, .Key = u"Angle", .Member = &D::GradientAngle,
     .Kind = K::Number, .Min = 0, .Max = LightAngleMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Radial Gradient", .Section = GradientStops, .Key = u"Radial", .Member = &D::GradientRadial,
     .Kind = K::Switch, .Written = W::SectionChanged},
    {.Name = u"Gradient Centre X", .Section = GradientStops, .Key = u"CentreX", .Member = &D::GradientCentreX,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Gradient Centre Y", .Section = GradientStops, .Key = u"CentreY", .Member = &D::GradientCentreY,
     .Kind = K::Number, .Min = 0, .Max = PercentMax, .Written = W::SectionChanged, .Typed = true},
    {.Name = u"Gradient Radius", .Section = GradientStops, .Key = u"Radius", .Member = &D::GradientRadius,
     .Kind = K::Number, .Min = 1, .Max = 1000, .Written = W::SectionChanged, .Typed = true},

    {.Name = u"Texture Picture", .Section = u"", .Key = u"", .Member = &D::TexturePicture, .Kind = K::Picture,
     .Written = W::Never, .PicturePath = &D::TexturePath},
    {.Name = u"Background Picture", .Section = u"", .Key = u"", .Member = &D::BackgroundPicture, .Kind = K::Picture,
     .Written = W::Never, .PicturePath = &D::BackgroundPath},
};
} // namespace

// Gives other code, including the DesignRowOf template in the header, access to an array that is
// otherwise private to this unit. The span views static storage, so it and pointers to its rows
// stay valid for the whole run, and nothing is copied.
std::span<const TDesignRow> DesignRows()
{
    return Rows;
}

// The row's member pointer is applied to both designs, so the two values always come from the same
// field and have the same type. The kind, range and file key play no part: two numbers outside the
// range still count as different if they differ.
bool SameField(const TDesignRow& row, const TDesign& a, const TDesign& b)
{
    // The generic lambda is compiled once for each type a member pointer can have, and std::visit
    // picks the one that matches the row. All versions must return the same type, so a comparison
    // added for a new field type has to give a bool too.
    return std::visit(
        [&](auto member) {
            // The test is made at compile time, and the branch not taken is never instantiated for
            // that type. This is what lets SamePixels stand beside ==: with an ordinary if, an int
            // or QString member would also have to compile as an argument to SamePixels.
            if constexpr (std::is_same_v<decltype(member), TDesignPicture TDesign::*>)
                return SamePixels(a.*member, b.*member);
            else
                return a.*member == b.*member;
        },
        row.Member);
}

// Compares every row, with no early exit, so the result is complete and not just the first
// difference. If only ShadowBlur differs, say 10 against 20, it holds that single row, whose Typed
// flag is true. A TDesign field without a row in the table goes unnoticed here.
std::vector<const TDesignRow*> DifferingRows(const TDesign& a, const TDesign& b)
{
    // Holds pointers into the static table and not copies, so a result can be kept after the call
    // and compared directly with what DesignRowOf returns.
    std::vector<const TDesignRow*> rows;
    // Picture rows stand last, so when a new texture changes both path and pixels, the path's row
    // comes before the picture's. If the new file holds identical pixels, only the path's row is
    // reported.
    for (const TDesignRow& row : Rows)
        if (!SameField(row, a, b))
            rows.push_back(&row);
    // Empty when no listed field differs, so a caller has to check for that before taking the
    // first row.
    return rows;
}
