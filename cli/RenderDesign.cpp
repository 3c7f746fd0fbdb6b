#include "cli/RenderDesign.h"

#include "document/ProjectPictures.h"
#include "document/StyleDesign.h"
#include "document/TextLines.h"
#include "export/ImageFormats.h"
#include "platform/FontFiles.h"
#include "platform/compat/Persistent.h"

#include <QFileInfo>

#include <algorithm>
#include <string>

namespace {

// The image's settings, as the Image group holds them.
void CopyImageSettings(const TDesign& from, TDesign& to)
{
    to.SizeMode = from.SizeMode;
    to.ImageWidth = from.ImageWidth;
    to.ImageHeight = from.ImageHeight;
    to.ImageMargin = from.ImageMargin;
    to.ImageScale = from.ImageScale;
}

} // namespace

TRequestedDesign RequestedDesign(const TRenderOptions& options, const TDesign& project, const TStyleDesign* style)
{
    TDesign design = project;
    TParkedSwatches parked = TParkedSwatches::StartUp();
    if (style) {
        if (!style->PictureProblem.isEmpty())
            throw EPlatformError(style->PictureProblem.toStdString());
        const TDesign before = design;
        design = ApplyStyleTo(before, *style);
        parked.Follow(before, design);
    }
    if (options.Text) {
        // The text box holds at most so many characters and would cut a
        // longer text without a word, in the image and the saved project alike.
        if (options.Text->size() > kTextLengthMax)
            throw TUsageError("--text is " + std::to_string(options.Text->size()) +
                              " characters long; a text has at most " + std::to_string(kTextLengthMax));
        design.Text = TextWithLines(*options.Text);
    }
    if (options.Transparent)
        design.Transparent = true;
    if (!options.Background.isEmpty()) {
        TReadPicture picture = ReadBackgroundPicture(options.Background);
        if (!picture.Problem.isEmpty())
            throw EPlatformError(picture.Problem.toStdString());
        design.BackgroundPath = options.Background;
        design.BackgroundPicture = std::move(picture.Picture);
    }
    if (!options.FontFile.isEmpty()) {
        const TFontFileFamily font = FontFileFamily(options.FontFile);
        if (!font.Problem.isEmpty())
            throw EPlatformError(font.Problem.toStdString());
        // The face follows the file, so a machine without the file still asks for its family.
        design.FontFile = QFileInfo(options.FontFile).absoluteFilePath();
        design.Font = font.Family;
    }
    const TDesign loaded = design; // the image's settings of the project and the style

    // The image's own settings: --size and --auto-size lay the design out at
    // the preview's size, --fit fits it; --margin and --scale replace theirs.
    if (options.Size || options.AutoSize)
        design.SizeMode = TDesignSizeMode::Preview;
    else if (options.Fit)
        design.SizeMode = TDesignSizeMode::Fit;
    if (options.Margin)
        design.ImageMargin = *options.Margin;
    if (options.Scale)
        design.ImageScale = *options.Scale;
    ApplyStrokeGlowOptions(design, parked, options.StrokeGlow);
    ApplyTextLayoutOptions(design, options.TextLayout, options.Size);
    ApplyDepthOptions(design, options.Depth);
    if (options.Outputs.Dpi)
        design.Dpi = *options.Outputs.Dpi;

    TRequestedDesign requested{design, design};
    // The window takes the image's settings only through the options that set them.
    if (!(options.Fit || options.Margin || options.Scale))
        CopyImageSettings(loaded, requested.Saved);
    requested.Saved.ImageScale = std::min(requested.Saved.ImageScale, kWindowScaleMax);
    return requested;
}

TImageRenderOptions ImageRenderOptionsFor(const TRenderOptions& options, const TDesign& drawn)
{
    TImageRenderOptions render;
    // With --auto-size the text's size replaces the preview's.
    render.ClientSize = options.Size.value_or(kStartUpPreviewSize);
    render.AutoSize = options.AutoSize;
    // A WebP keeps a transparent design's true alpha: it has no colour key.
    const bool webp = FileNameExtension(options.Output) == QLatin1String(".webp");
    render.Kind = options.AlphaChannel || (webp && drawn.Transparent) ? TRenderKind::Alpha
                  : drawn.Transparent                                  ? TRenderKind::ColorKeyed
                                                                       : TRenderKind::Opaque;
    render.Backdrop = clBtnFace; // the preview panel's colour
    return render;
}
