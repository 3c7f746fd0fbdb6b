// Fuzz target for the effect renderer, TArtFontEx::TextOut.
//
// Every effect property is set from the input with any value its setter
// stores (setters do not clamp): alpha, blur, angle, noise and spray up to
// their storage width, outline and mirrors, the shadow's offsets, blur, alpha
// and colour, gradient styles above the six known ones, texture modes above
// the four known ones, and a small texture picture of fuzzed pixels. The
// canvas font is small (at most 24 pixels) and the canvas at most 64 x 64,
// so an execution stays fast. Properties checked:
//  - no pixel outside the box that TextExtent reports at (X, Y) changes;
//  - the canvas font and brush style are as they were before.
#include "FuzzSupport.h"

#include "engine/ArtFontEx.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
using fuzz::ChangedOutside;
using fuzz::Pixels;


constexpr int MaxCanvasSide = 64;
constexpr int MaxFontPixels = 24;
constexpr int MaxTextLength = 6;
constexpr int MaxTextureSide = 24;

const char16_t* const FaceNames[] = {u"Liberation Sans", u"Liberation Serif", u"DejaVu Sans", u"DejaVu Sans Mono",
                                     u"No Such Face", u""};

TString Text(FuzzedDataProvider& in)
{
    static const char16_t Letters[] = u"AgWj|y .\u00C5\u0634\u05D0\u4E2D\u0301";
    TString text;
    const int length = in.ConsumeIntegralInRange(1, MaxTextLength);
    const bool anyUnit = in.ConsumeBool();
    for (int i = 0; i < length; ++i)
        text += anyUnit ? in.ConsumeIntegral<char16_t>()
                        : Letters[in.ConsumeIntegralInRange<std::size_t>(0, std::size(Letters) - 2)];
    return text;
}

void SetCanvasFont(TFont& font, FuzzedDataProvider& in)
{
    TLogFont log = font.LogFont();
    log.FaceName = FaceNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(FaceNames) - 1)];
    log.Height = in.ConsumeIntegralInRange(-MaxFontPixels, MaxFontPixels);
    log.Width = in.ConsumeIntegralInRange(0, MaxFontPixels);
    log.Weight = in.ConsumeIntegralInRange(0, 1000);
    log.Italic = in.ConsumeBool();
    log.Underline = in.ConsumeBool();
    log.StrikeOut = in.ConsumeBool();
    log.CharSet = in.ConsumeIntegral<std::uint8_t>();
    font.SetLogFont(log);
    font.SetColor(in.ConsumeIntegral<std::int32_t>());
}

std::unique_ptr<TImageGraphic> TexturePicture(FuzzedDataProvider& in)
{
    QImage image(in.ConsumeIntegralInRange(1, MaxTextureSide), in.ConsumeIntegralInRange(1, MaxTextureSide),
                 QImage::Format_ARGB32);
    const bool icon = in.ConsumeBool();
    for (int r = 0; r < image.height(); ++r) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(r));
        for (int c = 0; c < image.width(); ++c)
            row[c] = in.ConsumeIntegral<std::uint32_t>();
    }
    return std::make_unique<TImageGraphic>(image, icon);
}

void SetEffect(TArtEffect& effect, FuzzedDataProvider& in)
{
    effect.SetAlpha(in.ConsumeIntegral<std::uint8_t>());
    effect.SetBlur(in.ConsumeIntegral<std::uint8_t>());
    effect.SetAngle(in.ConsumeIntegral<std::int16_t>());
    effect.SetNoise(in.ConsumeIntegral<std::uint8_t>());
    effect.SetSpray(in.ConsumeIntegral<std::uint8_t>());
    effect.SetOutline(in.ConsumeBool());
    effect.SetHorzMirror(in.ConsumeBool());
    effect.SetVertMirror(in.ConsumeBool());

    TArtShadow& shadow = effect.Shadow();
    shadow.SetEnabled(in.ConsumeBool());
    shadow.SetOffsetX(in.ConsumeIntegral<std::int8_t>());
    shadow.SetOffsetY(in.ConsumeIntegral<std::int8_t>());
    shadow.SetBlur(in.ConsumeIntegral<std::uint8_t>());
    shadow.SetAlpha(in.ConsumeIntegral<std::uint8_t>());
    shadow.SetColor(in.ConsumeIntegral<std::int32_t>());

    TArtGradual& gradual = effect.Gradual();
    gradual.SetEnabled(in.ConsumeBool());
    gradual.SetStyle(in.ConsumeIntegral<std::uint8_t>());
    gradual.SetStartColor(in.ConsumeIntegral<std::int32_t>());
    gradual.SetEndColor(in.ConsumeIntegral<std::int32_t>());

    TArtTexture& texture = effect.Texture();
    texture.SetEnabled(in.ConsumeBool());
    texture.SetMode(in.ConsumeIntegral<std::uint8_t>());
    if (in.ConsumeBool())
        texture.Picture().SetGraphic(TexturePicture(in));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::StartGui(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);

    TBitmap surface;
    surface.SetPixelFormat(pf24bit);
    TCanvas& canvas = surface.Canvas();
    canvas.Brush().Color = in.ConsumeIntegral<std::int32_t>();
    canvas.Brush().Style = bsSolid;
    surface.SetSize(in.ConsumeIntegralInRange(1, MaxCanvasSide), in.ConsumeIntegralInRange(1, MaxCanvasSide));
    canvas.Brush().Style = in.ConsumeBool() ? bsSolid : bsClear;
    // The text comes early, so that short inputs still draw something.
    const TString text = Text(in);
    SetCanvasFont(canvas.Font(), in);

    TArtFontEx engine(&canvas);
    SetEffect(engine.Effect(), in);
    const int x = in.ConsumeIntegralInRange(-2 * MaxCanvasSide, 2 * MaxCanvasSide);
    const int y = in.ConsumeIntegralInRange(-2 * MaxCanvasSide, 2 * MaxCanvasSide);

    const TSize extent = engine.TextExtent(text);
    const TLogFont font = canvas.Font().LogFont();
    const TColor fontColor = canvas.Font().Color();
    const TBrushStyle brushStyle = canvas.Brush().Style;
    const std::vector<std::uint8_t> before = Pixels(surface);

    engine.TextOut(x, y, text);

    FUZZ_CHECK(!ChangedOutside(surface, before, x, y, extent.cx, extent.cy));
    FUZZ_CHECK(canvas.Font().LogFont() == font);
    FUZZ_CHECK(canvas.Font().Color() == fontColor);
    FUZZ_CHECK(canvas.Brush().Style == brushStyle);
    return 0;
}
