// Time of Render (engine/Render.h), the engine's render call, for whole
// images as the command line and the service make them: the start-up design
// at the preview's size, the same with its alpha channel, and a large text
// with every effect fitted at 2x. Runs with a QGuiApplication only: the call
// needs no widget.
// Run: lettrivex-render-bench (offscreen, no display needed).
#include "engine/Render.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {
// The preview label's size in a newly started window at 96 ppi.
constexpr QSize PreviewSize(592, 163);

TDesign LargeScene()
{
    TDesign d;
    d.Text = QStringLiteral("LETTRIVEX Lettrivex LETTRIVEX!");
    d.Size = 120;
    d.Shadow = true;
    d.ShadowColor = clBlack;
    d.Gradual = true;
    d.StartColor = RGB(250, 200, 0);
    d.EndColor = RGB(120, 0, 90);
    d.Noise = 60;
    d.Spray = 10;
    d.Outline = true;
    d.Blur = 30;
    d.Stroke = true;
    d.StrokeColor = RGB(0, 0, 255);
    d.Glow = true;
    d.GlowColor = RGB(0, 215, 255);
    d.SizeMode = TDesignSizeMode::Fit;
    d.ImageScale = 2;
    return d;
}

// Large text in several fonts: Latin, CJK and Devanagari from their fallbacks.
TDesign MixedScriptsScene()
{
    TDesign d;
    d.Text = QString::fromUtf8("Grand Opening \xE5\xBC\x80\xE4\xB8\x9A \xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 Lettrivex");
    d.Size = 120;
    d.Stroke = true;
    d.StrokeColor = RGB(255, 255, 255);
    d.SizeMode = TDesignSizeMode::Fit;
    return d;
}

// A colour emoji over a gradient inside a stroke; `takeFill` paints it like a letter.
TDesign EmojiScene(bool takeFill)
{
    TDesign d;
    d.Text = QString::fromUtf8("Grand Opening \xF0\x9F\x8E\x89");
    d.Size = 60;
    d.Bold = true;
    d.Gradual = true;
    d.StartColor = RGB(255, 0, 0);
    d.EndColor = RGB(0, 0, 255);
    d.Stroke = true;
    d.StrokeColor = RGB(255, 255, 255);
    d.SizeMode = TDesignSizeMode::Fit;
    d.EmojiTakeFill = takeFill;
    return d;
}

void RenderScene(benchmark::State& state, const TDesign& design, TRenderKind kind)
{
    TImageRenderOptions options;
    options.ClientSize = PreviewSize;
    options.Kind = kind;
    for (auto _ : state)
        benchmark::DoNotOptimize(Render(design, options));
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const TDesign startUp;
    const TDesign large = LargeScene();
    const TDesign mixed = MixedScriptsScene();
    const TDesign emojiColour = EmojiScene(false);
    const TDesign emojiFill = EmojiScene(true);
    TDesign shaped = startUp;
    shaped.Ligatures = false; // shaped with HarfBuzz
    const auto add = [](const char* name, const TDesign& design, TRenderKind kind) {
        benchmark::RegisterBenchmark(name, [&design, kind](benchmark::State& state) { RenderScene(state, design, kind); })
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    };
    add("Render/start-up", startUp, TRenderKind::Opaque);
    add("Render/start-up/alpha", startUp, TRenderKind::Alpha);
    add("Render/large-fit-2x", large, TRenderKind::Opaque);
    add("Render/mixed-scripts", mixed, TRenderKind::Opaque);
    add("Render/emoji-colour", emojiColour, TRenderKind::Opaque);
    add("Render/emoji-take-fill", emojiFill, TRenderKind::Opaque);
    add("Render/start-up/ligatures-off", shaped, TRenderKind::Opaque);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
