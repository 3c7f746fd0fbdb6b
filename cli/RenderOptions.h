// lettrivex-render's command line: the usage text and the parsed options.
//
// Positional arguments: [PROJECT.art] [OUTPUT]. With two, the first is the
// project; with one, it is the project when it ends in ".art" (any case) and
// the output otherwise. Options take their value as the next argument or after
// "=" (--size=300x80); a repeated option keeps its last value.
//
// Parsing checks only what the words say (a well-formed size, the options that
// cannot go together, something to write, an output extension it can write, a
// batch name template with a placeholder); files are looked at by the render.
#pragma once

#include "cli/BatchShard.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include "cli/DepthOptions.h"
#include "cli/OutputOptions.h"
#include "cli/StrokeGlowOptions.h"
#include "cli/TextLayoutOptions.h"

#include <optional>
#include <stdexcept>

// The largest width or height --size accepts.
inline constexpr int kMaxRenderSide = 16384;

// The preview label's size in a newly started window on a 96 ppi screen, the
// size an image has without --size: what the window's layout gives its label
// (the same offscreen and on a desktop).
inline constexpr QSize kStartUpPreviewSize(685, 130);

// The most batch lines --jobs draws at once.
inline constexpr int kMaxBatchJobs = 256;

// A command line that does not say a render: the message says what is wrong.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TRenderOptions {
    bool Help = false;
    bool Version = false;
    QString Project;      // empty: the settings of a newly started window
    QString Output;       // empty: no image (only --write-project)
    std::optional<QSize> Size;
    std::optional<QString> Text;
    QString BatchFile;    // empty: one image
    QString CsvFile;      // a table, one image a row (--csv); empty: none
    bool Transparent = false;
    bool AlphaChannel = false;
    bool AutoSize = false;
    QString WriteProject; // empty: no project written

    // The image's own size, scale and background (the design's image settings).
    // Without --size, --auto-size and --fit the project's size mode holds.
    bool Fit = false;
    std::optional<int> Margin; // with --fit only
    std::optional<int> Scale;  // 1..kRenderScaleMax; unset: the project's
    QString Background;        // empty: the project's background picture
    QString FontFile;          // empty: the project's font file, if any
    TStrokeGlowOptions StrokeGlow; // stroke, glow and letter spacing given
    TDepthOptions Depth;           // bevel and the other depth effects given
    TTextLayoutOptions TextLayout; // lines, path, warp and fitting given

    // Splitting a batch over several runs (--shard K/N).
    std::optional<TBatchShard> Shard; // empty: every line

    // Batch lines drawn at once (--jobs N); unset: one a core.
    std::optional<int> Jobs;

    // Set by the render service, never by a command line: an image beyond
    // either is refused (EImageOverLimit) before anything is drawn.
    int MaxImageSide = 0;      // 0: only the program's own largest side
    qint64 MaxImagePixels = 0; // 0: no limit on the area

    // Styles (document/StyleList.h).
    bool ListStyles = false;
    QString Style;             // empty: none; applied over the project, keeping its text

    // What the file holds besides its pixels: print resolution, WebP
    // quality, outlines only, an animation (OutputOptions.h).
    TOutputOptions Outputs;
};

// The usage shown by --help.
QString RenderUsage();

// arguments: without the program name. Raises TUsageError.
TRenderOptions ParseRenderArguments(const QStringList& arguments);

// An integer option's value within min..max; raises TUsageError otherwise.
int ParseRenderInteger(const QString& option, const QString& text, int min, int max);
// The same for the effect and layout options, whose values may be negative
// ("-360"): the reason names them whole numbers.
int ParseWholeNumberOption(const QString& option, const QString& text, int min, int max);

// "WxH" with both sides in 1..kMaxRenderSide; raises TUsageError otherwise.
QSize ParseRenderSize(const QString& text);
