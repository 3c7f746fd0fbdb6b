/*
 * Turns the depth options of the command line into changes to a design, in two stages. Parsing
 * checks a value at once and appends a small function to TDepthOptions; applying runs those
 * functions later on whatever design it is given, so a bad value is refused before any design is
 * touched. Most options are rows of one table, which also feeds the usage text and the list of
 * names. The gradient stops and the radial switch do not fit its one-number pattern and are
 * handled by hand in all three places, which have to be kept in step.
 */
#include "cli/DepthOptions.h"

#include "cli/RenderOptions.h"
#include "cli/StrokeGlowOptions.h"
#include "document/DesignTable.h"
#include "engine/ArtGradientStops.h"
#include "platform/QtBridge.h"

#include <array>
#include <string>

namespace {

// How an option's text becomes the int its field holds: a whole number within the field's range, a
// colour, or the position of a name in a list.
enum class TValueKind { Number, Colour, Item };

// One option that takes a value and stores it in one int field of the design.
struct TDepthOption {
    const char* Name; // without the dashes
    // A pointer to member, so one piece of code can set whichever field the row names; colours and
    // list items are stored as ints too.
    int TDesign::*Field;
    TValueKind Kind = TValueKind::Number;
    // Set for the options that name an effect; null leaves the effect's switch as the design has
    // it.
    bool TDesign::*SwitchesOn = nullptr;
    // A list's items by name, in the list's order ("|" between them).
    const char* Items = nullptr;
    const char* Usage = "";
};

// The usage text and the names come out in this order. An Item row stores the position of the name
// in Items, so "inner|outer|emboss|pillow" makes emboss 2; reordering such a list changes what an
// option stores. Kind has to be Item wherever Items is given, and Items may not be null for that
// kind.
const TDepthOption Options[] = {
    {"bevel", &TDesign::BevelSize, TValueKind::Number, &TDesign::Bevel, nullptr,
     "bevel and emboss on, with slopes SIZE pixels wide (0 to 250)"},
    {"bevel-style", &TDesign::BevelStyle, TValueKind::Item, nullptr, "inner|outer|emboss|pillow",
     "inner, outer, emboss or pillow"},
    {"bevel-technique", &TDesign::BevelTechnique, TValueKind::Item, nullptr, "smooth|chisel", "smooth or chisel"},
    {"bevel-depth", &TDesign::BevelDepth, TValueKind::Number, nullptr, nullptr,
     "how steep the slopes look, 1 to 1000 percent"},
    {"bevel-soften", &TDesign::BevelSoften, TValueKind::Number, nullptr, nullptr,
     "blurs the surface by 0 to 16 pixels"},
    {"bevel-direction", &TDesign::BevelDirection, TValueKind::Item, nullptr, "up|down", "up (raised) or down (sunk)"},
    {"light-angle", &TDesign::LightAngle, TValueKind::Number, nullptr, nullptr,
     "where the light comes from, 0 to 360 degrees (0 right, 90 above)"},
    {"light-altitude", &TDesign::LightAltitude, TValueKind::Number, nullptr, nullptr,
     "the light's height over the page, 0 to 90 degrees"},
    {"highlight-color", &TDesign::BevelHighlightColor, TValueKind::Colour, nullptr, nullptr,
     "the bevel's highlight as #RRGGBB"},
    {"highlight-opacity", &TDesign::BevelHighlightOpacity, TValueKind::Number, nullptr, nullptr, "0 to 100"},
    {"bevel-shadow-color", &TDesign::BevelShadowColor, TValueKind::Colour, nullptr, nullptr,
     "the bevel's shadow as #RRGGBB"},
    {"bevel-shadow-opacity", &TDesign::BevelShadowOpacity, TValueKind::Number, nullptr, nullptr, "0 to 100"},
    {"inner-shadow", &TDesign::InnerShadowSize, TValueKind::Number, &TDesign::InnerShadow, nullptr,
     "an inner shadow on, blurred over SIZE pixels (0 to 250)"},
    {"inner-shadow-color", &TDesign::InnerShadowColor, TValueKind::Colour, nullptr, nullptr, "its colour as #RRGGBB"},
    {"inner-shadow-opacity", &TDesign::InnerShadowOpacity, TValueKind::Number, nullptr, nullptr, "0 to 100"},
    {"inner-shadow-angle", &TDesign::InnerShadowAngle, TValueKind::Number, nullptr, nullptr,
     "where its light comes from, 0 to 360 degrees"},
    {"inner-shadow-distance", &TDesign::InnerShadowDistance, TValueKind::Number, nullptr, nullptr,
     "how far the edge casts it, 0 to 100 pixels"},
    {"inner-shadow-choke", &TDesign::InnerShadowChoke, TValueKind::Number, nullptr, nullptr,
     "how much of its size is solid, 0 to 100 percent"},
    {"inner-glow", &TDesign::InnerGlowSize, TValueKind::Number, &TDesign::InnerGlow, nullptr,
     "an inner glow on, reaching SIZE pixels in (0 to 250)"},
    {"inner-glow-color", &TDesign::InnerGlowColor, TValueKind::Colour, nullptr, nullptr, "its colour as #RRGGBB"},
    {"inner-glow-opacity", &TDesign::InnerGlowOpacity, TValueKind::Number, nullptr, nullptr, "0 to 100"},
    {"inner-glow-choke", &TDesign::InnerGlowChoke, TValueKind::Number, nullptr, nullptr,
     "how much of its size is solid, 0 to 100 percent"},
    {"inner-glow-source", &TDesign::InnerGlowSource, TValueKind::Item, nullptr, "edge|centre",
     "edge (glowing inward) or centre (outward)"},
    {"stroke-position", &TDesign::StrokePosition, TValueKind::Item, nullptr, "outside|centre|inside",
     "where the stroke lies: outside, centre or inside the glyphs' edge"},
    {"stroke2", &TDesign::Stroke2Width, TValueKind::Number, &TDesign::Stroke2, nullptr,
     "a second stroke on, around the first, WIDTH pixels wide (1 to 64)"},
    {"stroke2-color", &TDesign::Stroke2Color, TValueKind::Colour, nullptr, nullptr,
     "the second stroke's colour as #RRGGBB"},
    {"extrude", &TDesign::ExtrudeLength, TValueKind::Number, &TDesign::Extrude, nullptr,
     "3-D depth on, LENGTH pixels deep (0 to 200)"},
    {"extrude-angle", &TDesign::ExtrudeAngle, TValueKind::Number, nullptr, nullptr,
     "the direction it goes, 0 to 360 degrees (0 right, 90 up)"},
    {"extrude-front-color", &TDesign::ExtrudeFrontColor, TValueKind::Colour, nullptr, nullptr,
     "its colour at the letters as #RRGGBB"},
    {"extrude-back-color", &TDesign::ExtrudeBackColor, TValueKind::Colour, nullptr, nullptr,
     "its colour at the far end as #RRGGBB"},
    {"extrude-shading", &TDesign::ExtrudeShading, TValueKind::Item, nullptr, "off|on",
     "on: its sides lit by the light of --light-angle"},
    {"reflection", &TDesign::ReflectionHeight, TValueKind::Number, &TDesign::Reflection, nullptr,
     "a reflection below on, HEIGHT percent of the drawing (0 to 100)"},
    {"reflection-gap", &TDesign::ReflectionGap, TValueKind::Number, nullptr, nullptr,
     "pixels between the drawing and its reflection, 0 to 200"},
    {"reflection-opacity", &TDesign::ReflectionOpacity, TValueKind::Number, nullptr, nullptr,
     "its opacity at the top, 0 to 100, fading to nothing"},
    {"gradient-angle", &TDesign::GradientAngle, TValueKind::Number, nullptr, nullptr,
     "the stops laid along 0 to 360 degrees (0 left to right, 90 upward)"},
    {"gradient-centre-x", &TDesign::GradientCentreX, TValueKind::Number, nullptr, nullptr,
     "with --gradient-radial: the centre, 0 to 100 percent across"},
    {"gradient-centre-y", &TDesign::GradientCentreY, TValueKind::Number, nullptr, nullptr,
     "and 0 to 100 percent down"},
    {"gradient-radius", &TDesign::GradientRadius, TValueKind::Number, nullptr, nullptr,
     "its reach, 1 to 1000 percent of half the text's diagonal"},
};

// Every Field in Options needs a row in the design table, because that row is dereferenced before
// the kind is looked at, for colours and items as well.
int ParseValue(const TDepthOption& entry, const QString& option, const QString& text)
{
    const TDesignRow& row = *DesignRowOf(entry.Field);
    switch (entry.Kind) {
    case TValueKind::Colour:
        return ParseColourOption(option, text);
    case TValueKind::Item: {
        const QStringList items = QString::fromLatin1(entry.Items).split(u'|');
        // Blanks around the name and its case do not matter: " Chisel " finds position 1 in
        // "smooth|chisel". A name that is not found gives -1 and an error listing the choices.
        const qsizetype item = items.indexOf(text.trimmed().toLower());
        if (item < 0)
            throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not one of " +
                              Utf8(items.join(QStringLiteral(", "))));
        return int(item);
    }
    case TValueKind::Number:
        break;
    }
    // The limits come from the design table; the ranges written in the usage texts are only words
    // and have to be kept equal to it by hand.
    return ParseWholeNumberOption(option, text, row.Min, row.Max);
}

} // namespace

QString DepthUsage()
{
    QString usage = QStringLiteral(
        "  --gradient STOPS          the gradient on with 2 to 8 colour stops, as \"#RRGGBB@0,#RRGGBB@50,...\"\n"
        "                            (positions 0 to 100 in order)\n"
        "  --gradient-radial         the stops round a centre instead of along an angle\n");
    for (const TDepthOption& entry : Options) {
        QString name = QStringLiteral("  --%1").arg(QLatin1String(entry.Name));
        // The order of these tests matters: a colour is settled first, so of the names starting
        // with "stroke" only an option that switches an effect on gets WIDTH. An effect without a
        // word of its own, such as --bevel, gets SIZE.
        if (entry.Kind == TValueKind::Colour)
            name += QStringLiteral(" COLOR");
        else if (entry.SwitchesOn)
            name += QString::fromLatin1(entry.Name).startsWith(QLatin1String("stroke")) ? QStringLiteral(" WIDTH")
                    : QString::fromLatin1(entry.Name) == QLatin1String("extrude")    ? QStringLiteral(" LENGTH")
                    : QString::fromLatin1(entry.Name) == QLatin1String("reflection") ? QStringLiteral(" HEIGHT")
                                                                                     : QStringLiteral(" SIZE");
        else if (entry.Kind == TValueKind::Item)
            name += QStringLiteral(" NAME");
        else
            name += QStringLiteral(" N");
        usage += name.leftJustified(28) + QLatin1String(entry.Usage) + u'\n';
    }
    return usage;
}

QStringList DepthOptionNames()
{
    // These two have no row in Options, so they are added by hand.
    QStringList names{QStringLiteral("gradient"), QStringLiteral("gradient-radial")};
    for (const TDepthOption& entry : Options)
        names << QLatin1String(entry.Name);
    return names;
}

// takeValue is called only once the option is recognised, and at most once, so a false return has
// consumed nothing and the caller can try the option elsewhere. A value that is refused throws
// before anything is appended.
bool ParseDepthOption(const QString& option, const std::function<QString()>& takeValue, TDepthOptions& options)
{
    if (option == QLatin1String("--gradient")) {
        const QString text = takeValue();
        QString problem;
        const std::optional<TArtGradientStops> stops = ParseGradientStops(text, &problem);
        if (!stops)
            throw TUsageError("--gradient \"" + Utf8(text) + "\": " + Utf8(problem));
        // The stops are written back to text from their parsed form, and the function owns that
        // text, since it runs long after this call has returned.
        options.Settings.push_back([normal = GradientStopsText(*stops)](TDesign& design) {
            design.Gradual = true;
            design.GradientStops = normal;
        });
        return true;
    }
    if (option == QLatin1String("--gradient-radial")) {
        // No value follows this option, so takeValue must not be called: it would swallow the next
        // argument.
        options.Settings.push_back([](TDesign& design) { design.GradientRadial = true; });
        return true;
    }
    for (const TDepthOption& entry : Options) {
        // The whole name is compared, so --bevel does not catch --bevel-style.
        if (option != QStringLiteral("--%1").arg(QLatin1String(entry.Name)))
            continue;
        const int value = ParseValue(entry, option, takeValue());
        // Everything is captured by value, as the function outlives this call. --bevel 12 sets
        // Bevel to true and BevelSize to 12; --bevel-depth 200 sets only BevelDepth.
        options.Settings.push_back([field = entry.Field, on = entry.SwitchesOn, value](TDesign& design) {
            if (on)
                design.*on = true;
            design.*field = value;
        });
        // An angle lays the stops along it.
        if (entry.Field == &TDesign::GradientAngle)
            options.Settings.push_back([](TDesign& design) { design.GradientRadial = false; });
        return true;
    }
    return false;
}

void ApplyDepthOptions(TDesign& design, const TDepthOptions& options)
{
    // Order decides between options that touch the same field: --gradient-radial and then
    // --gradient-angle 45 ends along the angle, while the other way round ends radial with the
    // angle still stored as 45.
    for (const auto& set : options.Settings)
        set(design);
}
