// Time of making the image by its own settings: a fixed 4000 x 1000 image at
// 2x (8000 x 2000 pixels) rendered at the size the preview shows it, as a
// keystroke does, and at its full size, as an export or a copy does.
// Run: lettrivex-image-bench (offscreen, no display needed).
#include "app/ImageRender.h"
#include "engine/ArtLabel.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {
// The preview's room in a newly started window (a label of 685 x 130).
constexpr QSize Room(685, 130);

struct Design {
    TArtLabel label;
    TImageSettings settings;
    Design()
    {
        label.SetCaption(u"Lettrivex Grand Opening");
        label.Font().SetName(u"Liberation Sans");
        label.Font().SetSize(72);
        TArtEffect& e = label.ArtFont().Effect();
        e.Shadow().SetEnabled(true);
        e.Gradual().SetEnabled(true);
        e.SetOutline(true);
        e.SetBlur(50);
        label.Effect().SetAlignment(taCenter);
        label.Effect().SetLayout(tlCenter);
        settings.Mode = TImageSizeMode::Fixed;
        settings.Width = 4000;
        settings.Height = 1000;
        settings.Scale = 2;
    }
};

void PreviewAtShownSize(benchmark::State& state)
{
    Design d;
    const double zoom = std::min(double(Room.width()) / 8000, double(Room.height()) / 2000);
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderArtPreview(d.label, d.settings, Room, 2 * zoom, false, clBtnFace));
}

void FullImage(benchmark::State& state)
{
    Design d;
    for (auto _ : state) {
        TBitmap picture;
        RenderArtImage(d.label, d.settings, Room, clBtnFace, picture);
        benchmark::DoNotOptimize(picture.Width());
    }
}
// What the cut-text notice under the preview adds to a keystroke: the
// picture's size and the drawing's, both measured without drawing.
void CutCheck(benchmark::State& state)
{
    Design d;
    TImageSettings preview; // Preview size, 1x, as at start-up
    TImageSettings fit = preview;
    fit.Mode = TImageSizeMode::Fit;
    fit.Margin = 0;
    for (auto _ : state) {
        const QSize picture = ArtImageSize(d.label, preview, Room);
        const QSize drawing = ArtImageSize(d.label, fit, Room);
        benchmark::DoNotOptimize(drawing.width() > picture.width() || drawing.height() > picture.height());
    }
}
} // namespace

BENCHMARK(CutCheck)->Name("ImageRender/preview-size/cut-check")->Unit(benchmark::kMillisecond);
BENCHMARK(PreviewAtShownSize)->Name("ImageRender/fixed-4000x1000-2x/preview")->Unit(benchmark::kMillisecond);
BENCHMARK(FullImage)->Name("ImageRender/fixed-4000x1000-2x/full")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
