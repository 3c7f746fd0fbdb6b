/*
 * Recognises, converts and checks the command-line options that shape the output file.
 * ParseOutputOption handles one option per call and fills the caller's TOutputOptions.
 * CheckOutputOptions then judges the filled set against the output's extension, so it has to run
 * after the last option is parsed. Numeric options stay unset until given, which lets the check
 * tell an option left out from one given its default. Misuse is reported as TUsageError.
 */
#include "cli/OutputOptions.h"

#include "engine/Design.h"
#include "export/Animation.h"
#include "platform/QtBridge.h"
#include "cli/RenderOptions.h"

#include <stdexcept>
#include <string>

namespace {

// The comparison is exact, so the extension must arrive in lower case with its dot; an empty one
// matches nothing in the lists used here.
bool IsOneOf(const QString& extension, std::initializer_list<const char*> extensions)
{
    for (const char* e : extensions)
        if (extension == QLatin1String(e))
            return true;
    return false;
}

} // namespace

QString OutputUsage()
{
    return QStringLiteral(
        "  --dpi N           the print resolution, 72 to 1200 dots per inch (default 96), written\n"
        "                    into PNG and JPEG files and giving a PDF's page size\n"
        "  --quality Q       .webp only: a lossy WebP at quality 0 to 100 (lossless without it)\n"
        "  --outlines-only   .svg and .pdf only: nothing but the text's outline paths (for cutters\n"
        "                    and plotters)\n"
        "  --frames N        .gif and .webp: an animation of N frames, 2 to 1000 (default 24)\n"
        "  --fps F           its frames a second, 1 to 100 (default 12)\n"
        "  --loop            the animation repeats for ever (without it, it plays once)\n"
        "  --animate SWEEP   what changes from frame to frame: SETTING=A..B sweeps a numeric\n"
        "                    setting (angle, glow-size, letter-spacing, ...) from A to B, with more\n"
        "                    stops as A..B..C; SETTING=B from the design's own value; typing reveals\n"
        "                    the text character by character. Give it again to sweep several.\n");
}

bool ParseOutputOption(const QString& option, bool inlineValue, const std::function<QString()>& takeValue,
                       TOutputOptions& options)
{
    // A switch never calls takeValue, so "--loop=no" has to throw here: otherwise its value would
    // be ignored and the loop turned on.
    const auto flag = [&](bool& target) {
        if (inlineValue)
            throw TUsageError(Utf8(option) + " takes no value (see --help)");
        target = true;
    };
    // takeValue is called only in the branch that matched, so an unknown option returns false with
    // options untouched. A repeated number replaces the earlier one, while --animate appends.
    if (option == QLatin1String("--dpi"))
        options.Dpi = ParseWholeNumberOption(option, takeValue(), kDpiMin, kDpiMax);
    else if (option == QLatin1String("--quality"))
        options.Quality = ParseWholeNumberOption(option, takeValue(), 0, 100);
    else if (option == QLatin1String("--outlines-only"))
        flag(options.OutlinesOnly);
    else if (option == QLatin1String("--frames"))
        options.Frames = ParseWholeNumberOption(option, takeValue(), 2, kFramesMax);
    else if (option == QLatin1String("--fps"))
        options.Fps = ParseWholeNumberOption(option, takeValue(), 1, kFpsMax);
    else if (option == QLatin1String("--loop"))
        flag(options.Loop);
    else if (option == QLatin1String("--animate"))
        options.Animate << takeValue();
    else
        return false;
    return true;
}

void CheckOutputOptions(const TOutputOptions& options, const QString& extension)
{
    // This tests whether the option was given, not its number, so --quality 0 is refused for a
    // .png too.
    if (options.Quality && extension != QLatin1String(".webp"))
        throw TUsageError("--quality is the quality of a lossy WebP: give an OUTPUT ending in .webp");
    if (options.OutlinesOnly && !IsOneOf(extension, {".svg", ".pdf"}))
        throw TUsageError("--outlines-only writes outline paths: give an OUTPUT ending in .svg or .pdf");
    if (options.Animated() && !IsOneOf(extension, {".gif", ".webp"}))
        throw TUsageError("an animation (--frames, --fps, --loop, --animate) is written as GIF or WebP: give "
                          "an OUTPUT ending in .gif or .webp");
    // The parsed sweep is discarded: the call is made for its std::invalid_argument, which becomes
    // a usage error naming the option.
    for (const QString& sweep : options.Animate) {
        try {
            ParseAnimationSweep(sweep);
        } catch (const std::invalid_argument& error) {
            throw TUsageError(std::string("--animate: ") + error.what());
        }
    }
}
