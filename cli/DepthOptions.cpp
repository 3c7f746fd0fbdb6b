#include "cli/DepthOptions.h"

#include "cli/RenderOptions.h"
#include "cli/StrokeGlowOptions.h"
#include "document/DesignTable.h"
#include "platform/IntegerText.h"
#include "platform/QtBridge.h"

#include <array>
#include <string>

namespace {

enum class TValueKind { Number, Colour, Item };

struct TDepthOption {
    const char* Name; // without the dashes
    int TDesign::*Field;
    TValueKind Kind = TValueKind::Number;
    bool TDesign::*SwitchesOn = nullptr;
    // A list's items by name, in the list's order ("|" between them).
    const char* Items = nullptr;
    const char* Usage = "";
};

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
};

int ParseValue(const TDepthOption& entry, const QString& option, const QString& text)
{
    const TDesignRow& row = *DesignRowOf(entry.Field);
    switch (entry.Kind) {
    case TValueKind::Colour:
        return ParseColourOption(option, text);
    case TValueKind::Item: {
        const QStringList items = QString::fromLatin1(entry.Items).split(u'|');
        const qsizetype item = items.indexOf(text.trimmed().toLower());
        if (item < 0)
            throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not one of " +
                              Utf8(items.join(QStringLiteral(", "))));
        return int(item);
    }
    case TValueKind::Number:
        break;
    }
    const std::optional<int> value = ParseInteger(text.trimmed());
    if (!value || *value < row.Min || *value > row.Max)
        throw TUsageError(Utf8(option) + " \"" + Utf8(text) + "\" is not a whole number from " +
                          std::to_string(row.Min) + " to " + std::to_string(row.Max));
    return *value;
}

} // namespace

QString DepthUsage()
{
    QString usage;
    for (const TDepthOption& entry : Options) {
        QString name = QStringLiteral("  --%1").arg(QLatin1String(entry.Name));
        if (entry.Kind == TValueKind::Colour)
            name += QStringLiteral(" COLOR");
        else if (entry.SwitchesOn)
            name += QStringLiteral(" SIZE");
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
    QStringList names;
    for (const TDepthOption& entry : Options)
        names << QLatin1String(entry.Name);
    return names;
}

bool ParseDepthOption(const QString& option, const std::function<QString()>& takeValue, TDepthOptions& options)
{
    for (const TDepthOption& entry : Options) {
        if (option != QStringLiteral("--%1").arg(QLatin1String(entry.Name)))
            continue;
        options.Values.emplace_back(entry.Field, ParseValue(entry, option, takeValue()));
        if (entry.SwitchesOn)
            options.Switches.push_back(entry.SwitchesOn);
        return true;
    }
    return false;
}

void ApplyDepthOptions(TDesign& design, const TDepthOptions& options)
{
    for (bool TDesign::*on : options.Switches)
        design.*on = true;
    for (const auto& [field, value] : options.Values)
        design.*field = value;
}
