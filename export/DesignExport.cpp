/*
 * Turns a design into a file by one of three routes. An animation takes precedence: all its frames
 * are rendered first, then timed in the unit its format counts in and encoded. Without one, SVG
 * and PDF are drawn from the design itself, and the remaining formats from a single rendered
 * picture.
 */
#include "export/DesignExport.h"

#include "export/GifEncoder.h"
#include "export/VectorExport.h"
#include "export/WebpEncoder.h"

#include <stdexcept>

namespace {

void ExportAnimation(const TDesign& design, const TImageRenderOptions& options, const TDesignOutput& output,
                     const TImageTarget& target)
{
    // Dereferenced without a check: ExportDesign calls here only when Animation holds a plan.
    const TAnimationPlan& plan = *output.Animation;
    const std::vector<QImage> frames = RenderAnimation(design, options, plan);
    switch (output.Encoding.Format) {
    case ExportFormat::Gif: {
        std::vector<int> delays;
        // At 12 frames a second the frames start at 0, 8, 17 and 25 hundredths, so the delays run
        // 8, 9, 8.
        for (int f = 0; f < plan.Frames; ++f)
            delays.push_back(FrameTicks(plan, f, 100));
        WriteGifAnimation(frames, delays, plan.Loop, output.Encoding.ColorKeyed, target);
        break;
    }
    case ExportFormat::Webp: {
        std::vector<int> durations;
        for (int f = 0; f < plan.Frames; ++f)
            durations.push_back(FrameTicks(plan, f, 1000));
        WriteWebpAnimation(frames, durations, plan.Loop, output.Encoding.Quality, target);
        break;
    }
    default: throw std::invalid_argument("an animation is written as GIF or WebP");
    }
}

} // namespace

void ExportDesign(const TDesign& design, const TImageRenderOptions& options, const TDesignOutput& output,
                  const TImageTarget& target)
{
    if (output.Animation) {
        ExportAnimation(design, options, output, target);
        return;
    }
    // A resolution given with the encoding wins over the design's own.
    const TVectorOptions vector{output.OutlinesOnly, output.Encoding.Dpi.value_or(design.Dpi)};
    switch (output.Encoding.Format) {
    case ExportFormat::Svg: ExportDesignSvg(design, options, vector, target); break;
    case ExportFormat::Pdf: ExportDesignPdf(design, options, vector, target); break;
    default: ExportImage(Render(design, options), output.Encoding, target); break;
    }
}
