// TFont: a font description (the logical font record) plus a colour.
//
// Height < 0 is the character (em) height in pixels, Height > 0 the cell height
// (ascent + descent), 0 the default. Size in points converts through the
// screen's logical density: Height = -round(Size * ppi / 72). The record can be
// read out (LogFont) and given back (SetLogFont), which is how a rotated copy of
// a font is made (escapement in tenths of a degree, counter-clockwise).
// Every change fires OnChange once.
#pragma once

#include "platform/compat/Persistent.h"
#include "platform/Types.h"

#include <cstdint>

class QFont;

enum TFontStyle : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = std::uint8_t; // a set of TFontStyle bits

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::int32_t FW_NORMAL = 400;
constexpr std::int32_t FW_BOLD = 700;

// OpenType features and variable axes the text is shaped with
// (ShapedText.h); none set draws the text as the toolkit lays it out.
struct TFontFeatures {
    bool Ligatures = true;          // the standard ligatures (liga)
    bool SmallCaps = false;         // smcp
    std::uint8_t Figures = 0;       // 0 the font's own, 1 old-style (onum), 2 tabular (tnum)
    std::uint32_t StylisticSets = 0; // bit k - 1 turns on ss01 .. ss20
    int Weight = 0;                 // the wght axis of a variable font; 0 for the face's own
    int Width = 0;                  // the wdth axis; 0 for the face's own
    bool Any() const { return *this != TFontFeatures{}; }
    friend bool operator==(const TFontFeatures&, const TFontFeatures&) = default;
};
inline constexpr int kStylisticSetCount = 20;

struct TLogFont {
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    std::int32_t Escapement = 0;
    std::int32_t Orientation = 0;
    std::int32_t Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    std::uint8_t CharSet = DEFAULT_CHARSET;
    TString FaceName;
    // Extra advance after every character, in pixels; 0 draws as before.
    // Letter spacing travels in the record so that measuring and drawing
    // (and the rasteriser's kept coverage) see the same font.
    std::int32_t CharExtra = 0;
    TFontFeatures Features;
    friend bool operator==(const TLogFont&, const TLogFont&) = default;
};

// The screen's logical pixels per inch (96 without a screen).
int ScreenPixelsPerInch();

class TFont : public TPersistent {
public:
    TFont();
    std::string ClassName() const override { return "TFont"; }
    void Assign(const TPersistent* source) override;

    TString Name() const { return FLog.FaceName; }
    void SetName(const TString& name);
    int Size() const;
    void SetSize(int points);
    int Height() const { return FLog.Height; }
    void SetHeight(int pixels);
    TFontStyles Style() const;
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    std::uint8_t Charset() const { return FLog.CharSet; }
    void SetCharset(std::uint8_t charset);
    const TFontFeatures& Features() const { return FLog.Features; }
    void SetFeatures(const TFontFeatures& features);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int ppi) { FPixelsPerInch = ppi; }

    // The logical font record, and a font made from one (its "handle").
    const TLogFont& LogFont() const { return FLog; }
    void SetLogFont(const TLogFont& log);

    TNotifyEvent OnChange;

private:
    void Changed();

    TLogFont FLog;
    TColor FColor = clWindowText;
    int FPixelsPerInch;
};

// The Qt font that realises a logical font record (escapement not applied:
// callers rotate the painter). Pixel-sized, no subpixel smoothing, so that
// rendering and measuring agree and do not depend on the screen.
QFont QFontFromLogFont(const TLogFont& log);

// Advance width and cell height (ascent + descent) of a text in a font; the
// escapement is ignored, as the platform's text extent does.
TSize MeasureTextExtent(const TLogFont& log, const TString& text);
