// Time of one TextOut for named scenes, each onto a canvas exactly the size of
// its drawing (text and shadow), as the label's off-screen buffer would be.
//
// Text is painted on one of Qt's pool threads (see platform/ToolkitThread.h)
// and the renderer shares rows among threads of its own, all of which the
// CPU column (this thread only) leaves out: process_cpu_ms counts every thread.
// For a one-core figure pin the process, e.g. taskset -c 1 lettrivex-bench.
//
// Memory: every scene reports the process's peak resident size (peak_rss_MB)
// and the peak before its own setup (rss_before_MB). The peak only grows, so
// for one scene's own figure run it alone, e.g.
//   lettrivex-bench --benchmark_filter='^TextOut/large-all$'
// (bench/measure-scenes.sh runs every scene that way).
#include "engine/ArtFontEx.h"
#include "engine/ArtStrokeGlowParams.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace {
struct Scene {
    const char* name;
    const char16_t* text;
    int points;
    bool allEffects;
    int angle;
    // Every other render changes the last character, so each render must
    // rasterise anew (as typing does), instead of reusing the kept coverage
    // (as an effect edit does).
    bool newText = false;
    // Repeats `text` to this many characters and draws it centred on a
    // preview-sized canvas: only the visible part is rendered.
    int repeatTo = 0;
    // Every effect plus the widest stroke and glow (64 pixels each).
    bool strokeGlow = false;
    // Every effect plus the depth effects: 1 the bevel (emboss, 10 pixels),
    // inner shadow and inner glow (5 pixels each), 2 with a 100 pixel
    // extrusion as well.
    int depth = 0;
    // Lines, a path or a warp (the text's breaks make its lines).
    TArtTextShape shape{};
};

TArtTextShape OnArc(int radius)
{
    TArtTextShape shape;
    shape.Path = TTextPathKind::Arc;
    shape.PathRadius = radius;
    return shape;
}

const Scene Scenes[] = {
    {"TextOut/default", u"Lettrivex", 33, false, 0},
    {"TextOut/default-all", u"Lettrivex", 33, true, 0},
    {"TextOut/large-all", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0},
    {"TextOut/large-rotated", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 30},
    {"TextOut/default-all/new-text", u"Lettrivex", 33, true, 0, true},
    {"TextOut/large-all/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, true},
    {"TextOut/large-rotated/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 30, true},
    {"TextOut/10000-chars-clipped", u"LETTRIVEX Lettrivex LETTRIVEX! ", 200, true, 0, true, 10000},
    {"TextOut/large-stroke-glow", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, false, 0, true},
    {"TextOut/large-stroke-glow/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, true, 0, true},
    {"TextOut/large-depth", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, false, 0, false, 1},
    {"TextOut/large-depth/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, true, 0, false, 1},
    // Lines and paths, each against TextOut/large-all.
    {"TextOut/three-lines-all", u"LETTRIVEX\nGrand Opening\nWeekend Sale", 100, true, 0},
    {"TextOut/three-lines-all/new-text", u"LETTRIVEX\nGrand Opening\nWeekend Sale", 100, true, 0, true},
    {"TextOut/arc-all", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, false, 0, false, 0, OnArc(700)},
    {"TextOut/arc-all/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, true, 0, false, 0, OnArc(700)},
    {"TextOut/large-depth-extruded", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, false, 0, false, 2},
    {"TextOut/large-bevel/new-text", u"LETTRIVEX Lettrivex LETTRIVEX!", 200, true, 0, true, 0, false, 3},
};

// The preview label's size in a newly started window at 96 ppi.
constexpr TSize PreviewSize{592, 163};

double ProcessCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double PeakRssMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Every effect at once: the heaviest path through the renderer.
void SwitchOnAllEffects(TArtEffect& effect)
{
    TArtShadow& shadow = effect.Shadow();
    shadow.SetEnabled(true);
    shadow.SetBlur(80);
    shadow.SetAlpha(70);
    shadow.SetOffsetX(2);
    shadow.SetOffsetY(2);
    effect.Gradual().SetEnabled(true);
    effect.SetNoise(60);
    effect.SetSpray(10);
    effect.SetOutline(true);
    effect.SetBlur(30);
}

// 3 is the bevel alone.
TArtDepth DepthScene(int level)
{
    TArtDepth depth;
    if (level == 3) {
        depth.Bevel.Enabled = true;
        return depth;
    }
    depth.Bevel.Enabled = true;
    depth.Bevel.Style = TBevelStyle::Emboss;
    depth.Bevel.Size = 10;
    depth.InnerShadow = TArtInnerShadow{true, clBlack, 75, 120, 5, 0, 5};
    depth.InnerGlow = TArtInnerGlow{true, 0x00BEFFFF, 75, 5, 0, false};
    if (level >= 2)
        depth.Extrusion = TArtExtrusion{true, 100, 315, 0x00404040, clBlack, false};
    return depth;
}

void TextOutScene(benchmark::State& state, const Scene& scene)
{
    const double rssBefore = PeakRssMegabytes();
    TBitmap surface;
    surface.SetPixelFormat(pf24bit);
    TArtFontEx engine(&surface.Canvas());
    TFont& font = surface.Canvas().Font();
    font.SetName(u"Liberation Sans");
    font.SetSize(scene.points); // through the screen's ppi (96 offscreen)
    font.SetColor(clBlack);
    if (scene.allEffects)
        SwitchOnAllEffects(engine.Effect());
    engine.Effect().SetAngle(scene.angle);
    engine.Effect().SetTextShape(scene.shape);
    if (scene.strokeGlow) {
        engine.Effect().Stroke().SetEnabled(true);
        engine.Effect().Stroke().SetWidth(64);
        engine.Effect().Glow().SetEnabled(true);
        engine.Effect().Glow().SetSize(64);
    }

    if (scene.depth > 0)
        engine.Effect().SetDepth(DepthScene(scene.depth));

    TString text = scene.text;
    while (scene.repeatTo > 0 && int(text.size()) < scene.repeatTo)
        text += scene.text;
    if (scene.repeatTo > 0)
        text.resize(std::size_t(scene.repeatTo));
    TString other = text;
    other.back() = other.back() == u'?' ? u'!' : u'?';
    const TSize extent = engine.TextExtent(text);
    const TSize canvas = scene.repeatTo > 0 ? PreviewSize : extent;
    // Centred as the preview centres it.
    const TPoint at{(canvas.cx - extent.cx) / 2, (canvas.cy - extent.cy) / 2};
    surface.Canvas().Brush().Color = clWhite;
    surface.Canvas().Brush().Style = bsSolid;
    surface.SetSize(canvas.cx, canvas.cy);
    surface.Canvas().Brush().Style = bsClear; // as the label hands its buffer over

    const double cpuBefore = ProcessCpuMilliseconds();
    bool flip = false;
    for (auto _ : state) {
        engine.TextOut(at.X, at.Y, scene.newText && flip ? other : text);
        flip = !flip;
        benchmark::DoNotOptimize(surface.ScanLine(0));
        benchmark::ClobberMemory();
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(ProcessCpuMilliseconds() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["width"] = extent.cx;
    state.counters["height"] = extent.cy;
    state.counters["rss_before_MB"] = rssBefore;
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Scene& scene : Scenes)
        benchmark::RegisterBenchmark(scene.name, [&scene](benchmark::State& state) { TextOutScene(state, scene); })
            ->Unit(benchmark::kMillisecond)
            // On a shared machine the fastest repetition is the steadiest figure.
            ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
