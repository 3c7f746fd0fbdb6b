/*
 * Reads the options for lines, path, warp and fitting, applies them to a design, and words the
 * message for a text that had to be cut. Named choices such as "arc" become the integers the
 * design's fields hold, and unset options leave the project's values in place. Fitting needs an
 * image of fixed size, so applying the options also settles the size mode or refuses the command.
 * The note about a cut text runs the fitting on the finished design, and so belongs after the
 * options are applied.
 */
#include "cli/TextLayoutOptions.h"

#include "cli/RenderOptions.h"
#include "document/DesignTable.h"
#include "engine/TextFit.h"
#include "engine/TextShape.h"
#include "platform/QtBridge.h"

#include <QSize>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The item of a list named by one of its words (case ignored).
int ParseItem(const QString& option, const QString& text, std::initializer_list<std::pair<const char*, int>> items,
              const char* listed)
{
    // The word is lowered before comparing, so the names in a list must be lower case themselves:
    // " Wave " finds "wave" and gives 3. Several names may share one item, as "centre" and
    // "center" do.
    const QString word = text.trimmed().toLower();
    for (const auto& [name, item] : items)
        if (word == QLatin1String(name))
            return item;
    throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not one of " + listed);
}

void SetValue(TDesign& design, int TDesign::*field, int value)
{
    // Clamping to the table's row comes on top of the parser's own range check, so the design
    // never holds a value outside the table's limits.
    const TDesignRow& row = *DesignRowOf(field);
    design.*field = std::clamp(value, row.Min, row.Max);
}

} // namespace

QString TextLayoutUsage()
{
    // The limits and the accepted words are repeated by hand from the parser below; a change there
    // needs the same change here.
    return QStringLiteral(
        "  --align WHERE     the lines' alignment: left, centre (center), right or justify\n"
        "  --line-spacing PERCENT  the distance of the lines, 50 to 300 % of the font's line height\n"
        "  --path SHAPE      the text follows none, arc, circle or wave\n"
        "  --path-radius PX  the radius of an arc or circle, 10 to 5000 pixels\n"
        "  --path-side SIDE  an arc over the top, under the bottom, or both (the first line over,\n"
        "                    the others under: a badge)\n"
        "  --start-angle DEGREES  where a circle's text begins, clockwise from the top, -360 to 360\n"
        "  --wave-amplitude PX    a wave's height, 0 to 500 pixels\n"
        "  --wave-length PX  a wave's length, 10 to 5000 pixels\n"
        "  --warp STYLE      warps the text's outline: none, arch, bulge, flag or perspective\n"
        "  --warp-amount N   how much, -100 to 100 (perspective: above 0 narrows the top, below the\n"
        "                    bottom)\n"
        "  --shrink-to-fit   a fixed image (the project's, or --size) holds a text of any length: the\n"
        "                    font gets smaller, down to 6 pt, then the text is cut (said on standard\n"
        "                    error)\n"
        "  --wrap            a fixed image's long lines are broken at spaces first\n");
}

bool ParseTextLayoutOption(const QString& option, const std::function<QString()>& takeValue,
                           const std::function<void(bool&)>& flag, TTextLayoutOptions& options)
{
    // Options with a value read it through takeValue. The two switches at the end have none, so
    // they pass their field to flag instead and leave the next argument unread. An option not
    // listed here touches neither callback.
    if (option == QLatin1String("--align"))
        options.Align = ParseItem(option, takeValue(),
                                  {{"left", 0}, {"centre", 1}, {"center", 1}, {"right", 2}, {"justify", 3},
                                   {"justified", 3}},
                                  "left, centre, right, justify");
    else if (option == QLatin1String("--line-spacing"))
        options.LineSpacing = ParseWholeNumberOption(option, takeValue(), kLineSpacingMin, kLineSpacingMax);
    else if (option == QLatin1String("--path"))
        options.PathShape = ParseItem(option, takeValue(), {{"none", 0}, {"arc", 1}, {"circle", 2}, {"wave", 3}},
                                      "none, arc, circle, wave");
    else if (option == QLatin1String("--path-radius"))
        options.PathRadius = ParseWholeNumberOption(option, takeValue(), kPathRadiusMin, kPathRadiusMax);
    else if (option == QLatin1String("--path-side"))
        options.PathSide = ParseItem(option, takeValue(), {{"over", 0}, {"under", 1}, {"both", 2}},
                                     "over, under, both");
    else if (option == QLatin1String("--start-angle"))
        options.StartAngle = ParseWholeNumberOption(option, takeValue(), -360, 360);
    else if (option == QLatin1String("--wave-amplitude"))
        options.WaveAmplitude = ParseWholeNumberOption(option, takeValue(), 0, kWaveAmplitudeMax);
    else if (option == QLatin1String("--wave-length"))
        options.WaveLength = ParseWholeNumberOption(option, takeValue(), kWaveLengthMin, kWaveLengthMax);
    else if (option == QLatin1String("--warp"))
        options.Warp = ParseItem(option, takeValue(),
                                 {{"none", 0}, {"arch", 1}, {"bulge", 2}, {"flag", 3}, {"perspective", 4}},
                                 "none, arch, bulge, flag, perspective");
    else if (option == QLatin1String("--warp-amount"))
        options.WarpAmount = ParseWholeNumberOption(option, takeValue(), kWarpAmountMin, kWarpAmountMax);
    else if (option == QLatin1String("--shrink-to-fit"))
        flag(options.ShrinkToFit);
    else if (option == QLatin1String("--wrap"))
        flag(options.Wrap);
    else
        return false;
    return true;
}

void ApplyTextLayoutOptions(TDesign& design, const TTextLayoutOptions& options, const std::optional<QSize>& size)
{
    // Pairs each option with the design field it sets; a new integer option needs a row here or it
    // is parsed without effect. The rows refer to the optionals in options rather than copying
    // them.
    const std::pair<const std::optional<int>&, int TDesign::*> values[] = {
        {options.Align, &TDesign::TextAlign},          {options.LineSpacing, &TDesign::LineSpacing},
        {options.PathShape, &TDesign::PathShape},      {options.PathRadius, &TDesign::PathRadius},
        {options.PathSide, &TDesign::PathSide},        {options.StartAngle, &TDesign::PathStartAngle},
        {options.WaveAmplitude, &TDesign::WaveAmplitude}, {options.WaveLength, &TDesign::WaveLength},
        {options.Warp, &TDesign::Warp},                {options.WarpAmount, &TDesign::WarpAmount},
    };
    // This tests whether a value was given, not whether it is zero: --align left is 0 and still
    // replaces a project's centred lines.
    for (const auto& [value, field] : values)
        if (value)
            SetValue(design, field, *value);
    // Without either switch the size is not looked at here, and the design keeps its size mode and
    // dimensions.
    if (!options.ShrinkToFit && !options.Wrap)
        return;
    // A given size wins over the project's: 300x80 makes the image fixed at width 300 and height
    // 80. Without one, a project that is already fixed keeps its own dimensions.
    if (size) {
        design.SizeMode = TDesignSizeMode::Fixed;
        design.ImageWidth = size->width();
        design.ImageHeight = size->height();
    } else if (design.SizeMode != TDesignSizeMode::Fixed) {
        // With both switches given, the message names --shrink-to-fit. The layout values above are
        // already in the design when this is raised.
        throw TUsageError(std::string(options.ShrinkToFit ? "--shrink-to-fit" : "--wrap") +
                          " fits the text into a fixed image: give --size WxH, or a project whose image has a "
                          "fixed size");
    }
    // The options can only turn these on; a project that has them on keeps them when the switch is
    // left out.
    design.ShrinkToFit = design.ShrinkToFit || options.ShrinkToFit;
    design.Wrap = design.Wrap || options.Wrap;
}

QString CutTextNote(const TDesign& design, const std::string& what)
{
    // The fitting hands back its own design, so the caller's stays as it was. The note takes the
    // image size from the caller's design, but the font size and the remaining text from the
    // fitted one.
    const TFittedDesign fitted = FitDesignToImage(design);
    if (!fitted.Cut)
        return {};
    // Line breaks become spaces so that the message stays on one line.
    QString shown = fitted.Design.Text;
    shown.replace(u'\n', u' ');
    // The text goes in last, so a "%2" typed in it is not taken for a placeholder.
    return QStringLiteral("%1 does not fit the %2x%3 image even at %4 pt: it was cut to \"%5\"")
        .arg(QString::fromStdString(what))
        .arg(design.ImageWidth)
        .arg(design.ImageHeight)
        .arg(fitted.Design.Size)
        .arg(shown);
}

void ReportCutText(const TDesign& design, const std::string& what)
{
    // An empty note means the whole text fitted, and nothing is printed. A cut is only reported,
    // on standard error; it raises nothing, so the caller carries on.
    const QString note = CutTextNote(design, what);
    if (!note.isEmpty())
        std::fprintf(stderr, "lettrivex-render: %s\n", Utf8(note).c_str());
}
