// The art label's drawing without the control: where one line of art text
// goes in a client area, and the picture the label shows there (its
// background colour, or a picture placed by its mode over that colour, then
// the text), drawn on any canvas by an engine the caller owns.
//
// TArtLabel draws its buffer and its transparent paints through these, and
// an image made without a window (Render.h) draws through RenderArtLabel, so
// both make the same pixels from the same text, font, effect and look.
//
// The caller's engine is pointed at the canvas drawn on and left pointing at
// it; the canvas gets the font.
#pragma once

#include "engine/ArtFontEx.h"
#include "engine/ArtParams.h"
#include "platform/Graphics.h"
#include "platform/Types.h"

// What the label makes of its client area, besides the engine's effect: its
// size rules, where the text goes, and what lies under the text.
struct TArtLabelLook {
    TAlign Align = alNone;
    bool AutoSize = false;
    int Border = 0;
    TAlignment Alignment = taLeftJustify;
    TTextLayout Layout = tlTop;
    TColor Color = clBtnFace; // the background colour
    // Drawn over what the canvas already holds (or, for an image, a backdrop
    // colour) instead of the background.
    bool Transparent = false;
    // Not owned; null or empty for the colour alone.
    const TGraphic* Background = nullptr;
    TBackGroundMode BackgroundMode = bmCenter;
};

// Where the text goes in a client area: the (possibly auto-sized) client size
// and the text's top-left.
struct TArtLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int X = 0;
    int Y = 0;
};

// Auto size by Align (width for alNone/alLeft/alRight, height for
// alNone/alTop/alBottom: the text plus twice the border), then X by alignment
// and Y by layout; halves truncate toward zero and the centred cases ignore
// the border.
TArtLayout LayoutArtText(int textWidth, int textHeight, int clientWidth, int clientHeight, int border, bool autoSize,
                         TAlign align, TAlignment alignment, TTextLayout layout);

// Points the engine at `canvas`, gives the canvas `font`, and measures the
// text's box (its height first, then its width, as the label always has).
TSize PrepareArtText(TArtFontEx& engine, TCanvas& canvas, const TFont& font, const TString& text);

// Draws the look's background over `area` of the engine's canvas (nothing
// for a transparent look), then the text with its top-left at `at`. The
// canvas brush is left clear, in the look's colour. `areaIsZero`: the area's
// bytes are all zero already (a fresh image), so a black colour is not
// painted again.
void DrawArtLabel(TArtFontEx& engine, TCanvas& canvas, const TRect& area, const TArtLabelLook& look, TPoint at,
                  const TString& text, bool areaIsZero = false);

// The size RenderArtLabel gives its target for this client size (auto size
// included), measured without drawing; never negative.
TSize MeasureArtLabel(TArtFontEx& engine, const TArtLabelLook& look, const TFont& font, const TString& text,
                      int clientWidth, int clientHeight);

// The label's picture at the given client size, laid out by the look (auto
// size applies to the target), into `target` as 24-bit pixels. A transparent
// look draws over `backdrop`.
void RenderArtLabel(TArtFontEx& engine, const TArtLabelLook& look, const TFont& font, const TString& text,
                    TBitmap& target, int clientWidth, int clientHeight, TColor backdrop);
