/*
 * Reads the stroke, glow and letter-spacing options into optional values, and later writes the
 * given ones into a loaded design. The two steps are separate because parsing has no design at
 * hand: an option left out stays unset and leaves the design's field alone. Colours travel with a
 * pair of parked swatches, which the caller keeps beside the design and passes in again whenever
 * the design changes or options are applied.
 */
#include "cli/StrokeGlowOptions.h"

#include "engine/ArtGlow.h"
#include "engine/ArtStroke.h"
#include "engine/ArtStrokeGlowParams.h"
#include "document/DesignTable.h"
#include "platform/IntegerText.h"
#include "platform/QtBridge.h"
#include "cli/RenderOptions.h"

#include <QRegularExpression>

#include <algorithm>
#include <string>

namespace {

// Both ends of the range are accepted, and spaces around the number are ignored, though the
// message quotes the text as it was given.
int ParseRanged(const QString& option, const QString& text, int min, int max, const char* what)
{
    const std::optional<int> value = ParseInteger(text.trimmed());
    if (!value || *value < min || *value > max)
        throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not a " + what + ": give a whole number from " +
                          std::to_string(min) + " to " + std::to_string(max));
    return *value;
}

} // namespace

int ParseColourOption(const QString& option, const QString& text)
{
    // Exactly six digits: the short form "#FFF" does not match and is refused. Being static, the
    // pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^\\s*#?([0-9A-Fa-f]{6})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw TUsageError(Utf8(option) + " \"" + Utf8(text) +
                          "\" is not a colour: give #RRGGBB in hexadecimal (for example #FFD700)");
    const unsigned rgb = match.captured(1).toUInt(nullptr, 16);
    // Red and blue trade places while green stays: FFD700 becomes 0x00D7FF.
    return int(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

namespace {

// A value as its value box holds it: within the field table's range.
void SetValue(TDesign& design, int TDesign::*field, int value)
{
    // The row is used without a check, so the field must be one the table lists.
    const TDesignRow& row = *DesignRowOf(field);
    design.*field = std::clamp(value, row.Min, row.Max);
}

// A group's switch turned on shows the colour its swatch parked.
void SwitchOn(bool& groupSwitch, TColor& colour, TColor parked)
{
    // Only the change from off to on brings the parked colour back; a group that is already on
    // keeps the colour it shows.
    if (!groupSwitch)
        colour = parked;
    groupSwitch = true;
}

// A swatch shows its colour while its group is on, and parks it while off.
void SetSwatch(bool groupOn, TColor& colour, TColor& parked, TColor value)
{
    (groupOn ? colour : parked) = value;
}
} // namespace

QString StrokeGlowUsage()
{
    // The ranges are written out by hand here, so a changed limit constant has to be changed in
    // this text too.
    return QStringLiteral(
        "  --stroke WIDTH    the Stroke box on, with a band WIDTH pixels wide (1 to 64)\n"
        "  --stroke-color COLOR  the stroke's colour as #RRGGBB\n"
        "  --glow SIZE       the Glow box on, with a halo reaching SIZE pixels (1 to 64)\n"
        "  --glow-color COLOR    the glow's colour as #RRGGBB\n"
        "  --glow-strength N the glow's strength at the edge, 0 to 100\n"
        "  --letter-spacing PX   extra pixels after every character, -20 to 100\n");
}

bool ParseStrokeGlowOption(const QString& option, const std::function<QString()>& takeValue,
                           TStrokeGlowOptions& options)
{
    // takeValue is called only in a branch that matched, so an option that belongs elsewhere
    // returns false with its value still unread.
    if (option == QLatin1String("--stroke"))
        options.StrokeWidth = ParseRanged(option, takeValue(), StrokeWidthMin, StrokeWidthMax, "stroke width");
    else if (option == QLatin1String("--stroke-color"))
        options.StrokeColor = ParseColourOption(option, takeValue());
    else if (option == QLatin1String("--glow"))
        options.GlowSize = ParseRanged(option, takeValue(), GlowSizeMin, GlowSizeMax, "glow size");
    else if (option == QLatin1String("--glow-color"))
        options.GlowColor = ParseColourOption(option, takeValue());
    else if (option == QLatin1String("--glow-strength"))
        options.GlowStrength =
            ParseRanged(option, takeValue(), GlowStrengthMin, GlowStrengthMax, "glow strength");
    else if (option == QLatin1String("--letter-spacing"))
        options.LetterSpacing =
            ParseRanged(option, takeValue(), LetterSpacingMin, LetterSpacingMax, "letter spacing");
    else
        return false;
    return true;
}

TParkedSwatches TParkedSwatches::StartUp()
{
    // A file without the colours gives the ones a new window parks.
    return {DesignRowOf(&TDesign::StrokeColor)->MissingColour, DesignRowOf(&TDesign::GlowColor)->MissingColour};
}

void TParkedSwatches::Follow(const TDesign& before, const TDesign& after)
{
    // Only a change from on to off parks a colour. If the group was off before, the colour parked
    // earlier stays.
    if (before.Stroke && !after.Stroke)
        Stroke = before.StrokeColor;
    if (before.Glow && !after.Glow)
        Glow = before.GlowColor;
}

void ApplyStrokeGlowOptions(TDesign& design, TParkedSwatches& parked, const TStrokeGlowOptions& options)
{
    // The switch comes before the colour, so a colour given with --stroke goes to the visible
    // swatch and the parked one keeps its old value. With --stroke-color alone on a group that is
    // off, only the parked colour changes.
    if (options.StrokeWidth) {
        SwitchOn(design.Stroke, design.StrokeColor, parked.Stroke);
        SetValue(design, &TDesign::StrokeWidth, *options.StrokeWidth);
    }
    if (options.StrokeColor)
        SetSwatch(design.Stroke, design.StrokeColor, parked.Stroke, *options.StrokeColor);
    if (options.GlowSize) {
        SwitchOn(design.Glow, design.GlowColor, parked.Glow);
        SetValue(design, &TDesign::GlowSize, *options.GlowSize);
    }
    if (options.GlowColor)
        SetSwatch(design.Glow, design.GlowColor, parked.Glow, *options.GlowColor);
    // A strength is stored even while the glow is off, and does not switch it on.
    if (options.GlowStrength)
        SetValue(design, &TDesign::GlowStrength, *options.GlowStrength);
    if (options.LetterSpacing)
        SetValue(design, &TDesign::LetterSpacing, *options.LetterSpacing);
}
