// Time and bytes of each output format for one design (the neon style's
// look on "Summer Fair", fitted): the still formats, SVG and PDF with their
// layers, and 16-frame animations of its glow pulsing, all into memory.
// Run: lettrivex-formats-bench (offscreen, no display needed).
#include "export/DesignExport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

TDesign NeonScene()
{
    TDesign d;
    d.Text = QStringLiteral("Summer Fair");
    d.Font = QStringLiteral("DejaVu Sans");
    d.Size = 42;
    d.TextColor = RGB(255, 230, 255);
    d.BackgroundColor = RGB(10, 10, 20);
    d.Glow = true;
    d.GlowColor = RGB(240, 40, 255);
    d.GlowSize = 14;
    d.GlowStrength = 95;
    d.SizeMode = TDesignSizeMode::Fit;
    return d;
}

// The options, output and animation plan are made before the loop, so only ExportDesign is timed.
void Export(benchmark::State& state, const TDesign& design, ExportFormat format, std::optional<int> quality,
            bool animated)
{
    TImageRenderOptions options;
    options.ClientSize = QSize(685, 130);
    TDesignOutput output;
    output.Encoding = TImageEncoding(format);
    output.Encoding.Quality = quality;
    // The glow starts and ends at 14, the GlowSize set in NeonScene; change the two together.
    if (animated)
        output.Animation = MakeAnimationPlan(16, 12, true, {QStringLiteral("glow-size=14..4..14")});
    // Declared outside the loop because the counter reads its size after the last iteration.
    QByteArray bytes;
    for (auto _ : state) {
        ExportDesign(design, options, output, TImageTarget::InMemory(bytes, QStringLiteral("bench")));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so this must
    // come first. A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const TDesign neon = NeonScene();
    // The benchmarks run long after add has returned, so the inner lambda copies format, quality
    // and animated. It may refer to neon, which lives until main ends.
    const auto add = [&neon](const char* name, ExportFormat format, std::optional<int> quality, bool animated) {
        benchmark::RegisterBenchmark(name, [&neon, format, quality, animated](benchmark::State& state) {
            Export(state, neon, format, quality, animated);
        })->Unit(benchmark::kMillisecond);
    };
    add("Format/png", ExportFormat::Png, std::nullopt, false);
    add("Format/webp-lossless", ExportFormat::Webp, std::nullopt, false);
    add("Format/webp-quality-80", ExportFormat::Webp, 80, false);
    add("Format/svg", ExportFormat::Svg, std::nullopt, false);
    add("Format/pdf", ExportFormat::Pdf, std::nullopt, false);
    add("Animation/gif-16-frames", ExportFormat::Gif, std::nullopt, true);
    add("Animation/webp-16-frames", ExportFormat::Webp, std::nullopt, true);
    // Initialize removes the options it knows from argv. Whatever is left beyond the program name
    // counts as unrecognized, so a mistyped option ends the run with 1 before anything is
    // measured.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
