// The style gallery's work: a thumbnail of every style with a short text, as
// the gallery draws them one per timer tick (app/StyleThumbnails.h). The
// whole fill is what a person waits for; one thumbnail is the longest the
// window is busy at a time.
#include "app/StyleThumbnails.h"
#include "app/Styles.h"

#include <QApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

void AllThumbnails(benchmark::State& state)
{
    TStyleThumbnailer thumbnailer;
    const std::vector<TStyle> styles = AllStyles();
    for (auto _ : state)
        for (const TStyle& style : styles)
            benchmark::DoNotOptimize(thumbnailer.Render(style, QStringLiteral("Lettrivex"), QSize(200, 72)));
    state.counters["styles"] = double(styles.size());
}

void FirstThumbnail(benchmark::State& state)
{
    const TStyle style = AllStyles().front();
    for (auto _ : state) {
        TStyleThumbnailer thumbnailer; // a new thumbnailer on the first tick (it once made a hidden window)
        benchmark::DoNotOptimize(thumbnailer.Render(style, QStringLiteral("Lettrivex"), QSize(200, 72)));
    }
}

} // namespace

BENCHMARK(AllThumbnails)->Name("StyleGallery/every-style")->Unit(benchmark::kMillisecond);
BENCHMARK(FirstThumbnail)->Name("StyleGallery/first-with-window")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lettrivex"));
    QStandardPaths::setTestModeEnabled(true); // the built-in pictures' copies go to a test folder
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
