// The image of a design by the image's own size rules (the Image group): its
// size mode and its scale.
//
//   Preview  the client size the design is laid out in (the preview's) times
//            the scale, laid out as the label lays out, its auto size included
//   Fit      the text's drawing box (text, shadow and whatever the engine
//            draws around the glyphs) plus the margin on every side, all
//            scaled; the label's alignment plays no part
//   Fixed    Width x Height times the scale, laid out as the label lays out
//
// The engine draws the design larger (TArtFontEx::SetScale); the font's
// pixel height is multiplied; texture and background pictures placed at
// natural size are enlarged smoothly by the scale, so tiles and centred
// pictures keep their place in the design. At scale 1 in Preview mode the
// image is the label's own picture at that size, pixel for pixel.
//
// The image copies what it draws (text, font, effect, look; the pictures it
// enlarges) and draws with an engine of its own, from the generator it is
// given, so a label's image continues the label's random draws and leaves
// the label untouched. Drawing raises EImageTooLarge, before anything is
// drawn, when a side would be beyond kImageSideMax.
#pragma once

#include "engine/ArtFontEx.h"
#include "engine/ArtLabelRender.h"
#include "engine/Design.h"
#include "platform/Graphics.h"
#include "platform/Random.h"

#include <QImage>
#include <QSize>

// The size mode and its values, in pixels of the unscaled design.
struct TArtImageFrame {
    TDesignSizeMode Mode = TDesignSizeMode::Preview;
    int Width = 800;
    int Height = 200;
    int Margin = 16;
};

class TArtScaledImage {
public:
    // `look.Background` is copied as well; `random` must outlive the image.
    TArtScaledImage(const TString& text, const TFont& font, const TArtEffect& effect, const TArtLabelLook& look,
                    const TArtImageFrame& frame, QSize clientSize, double scale, TRandom& random);
    TArtScaledImage(const TArtScaledImage&) = delete;
    TArtScaledImage& operator=(const TArtScaledImage&) = delete;

    // The client size the scaled design is laid out in.
    QSize Client() const { return FClient; }
    // The image's size, measured without drawing.
    QSize Size();
    // The same, raising EImageTooLarge when a side is beyond kImageSideMax.
    QSize CheckedSize();

    // 24-bit pixels; a transparent look draws over `backdrop`.
    void Render(TBitmap& target, TColor backdrop);
    // Format_ARGB32 with the recovered coverage (ArtAlphaRecovery.h): the
    // look drawn transparent over black and over white with the same draws;
    // the generator is left where one render would leave it.
    QImage RenderWithAlpha();

    // The engine it draws with, for settings of a drawing's own (what it
    // records, whether it draws the glyphs).
    TArtFontEx& Engine() { return FEngine; }

private:
    TString FText;
    TFont FFont;
    TArtLabelLook FLook;
    TPicture FBackground;
    TArtFontEx FEngine;
    QSize FClient;
};
