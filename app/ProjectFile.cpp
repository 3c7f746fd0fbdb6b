// The project file's key table and the walks over it that write and read it.
#include "app/ProjectFile.h"

#include "app/ImageProjectSections.h"
#include "platform/Graphics.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <algorithm>
#include <type_traits>

// A text the text box holds must come back whole from a project file.
static_assert(TIniFile::MaxStringLength == MaxTextLength);

namespace {
using S = TProjectSettings;

// The section names exactly as they stand in project files. They are used both to find values and
// to recognise a project, so changing one cuts off that section in files already saved.
constexpr char16_t Text[] = u"text";
constexpr char16_t Font[] = u"font";
constexpr char16_t Texture[] = u"texture";
constexpr char16_t Color[] = u"color";
constexpr char16_t Gradual[] = u"gradual";
constexpr char16_t Shadow[] = u"shadow";
constexpr char16_t Effect[] = u"effect";
constexpr char16_t Stroke[] = u"stroke";
constexpr char16_t Glow[] = u"glow";

// One row ties a section and key to a member, and the member's type decides how the value is
// written and read. A new row therefore needs no change in the two walks below, as long as its
// type is one TProjectField lists. Changing a key's text makes saved values under the old text
// load as defaults.
const TProjectKey Keys[] = {
    {Text, u"Text", &S::text},
    {Font, u"Font", &S::font},
    {Font, u"Size", &S::size},
    {Font, u"Bold", &S::bold},
    {Font, u"Italic", &S::italic},
    {Font, u"Outline", &S::outline},
    {Font, u"StrikeOut", &S::strikeOut},
    {Font, u"Underline", &S::underline},
    {Font, u"HorzMirror", &S::horzMirror},
    {Font, u"VertMirror", &S::vertMirror},
    {Texture, u"Texture", &S::texture},
    {Texture, u"Image", &S::image},
    {Texture, u"Style", &S::style},
    {Color, u"TextColor", &S::textColor},
    {Color, u"BackgroundColor", &S::backgroundColor},
    {Color, u"Transparent", &S::transparent},
    {Gradual, u"Gradual", &S::gradual},
    {Gradual, u"StartColor", &S::startColor},
    {Gradual, u"EndColor", &S::endColor},
    {Gradual, u"Layout", &S::layout},
    {Shadow, u"Shadow", &S::shadow},
    {Shadow, u"ShadowColor", &S::shadowColor},
    {Shadow, u"ShadowBlur", &S::shadowBlur},
    {Shadow, u"ShadowAlpha", &S::shadowAlpha},
    {Shadow, u"OffsetX", &S::offsetX},
    {Shadow, u"OffsetY", &S::offsetY},
    {Effect, u"Blur", &S::blur},
    {Effect, u"Alpha", &S::alpha},
    {Effect, u"Angle", &S::angle},
    {Effect, u"Noise", &S::noise},
    {Effect, u"Spray", &S::spray},
    // Letter spacing, stroke and glow.
    {Effect, u"LetterSpacing", &S::letterSpacing},
    {Stroke, u"Stroke", &S::stroke},
    {Stroke, u"StrokeColor", &S::strokeColor},
    {Stroke, u"StrokeWidth", &S::strokeWidth},
    {Glow, u"Glow", &S::glow},
    {Glow, u"GlowColor", &S::glowColor},
    {Glow, u"GlowSize", &S::glowSize},
    {Glow, u"GlowStrength", &S::glowStrength},
};

// The integer stored under the key, or nothing when the key is missing or its
// text is not an integer. ReadInteger answers with the default in both cases,
// so two different defaults tell a stored value from a fallback.
std::optional<int> ReadStoredInteger(const TIniFile& ini, const TString& section, const TString& key)
{
    // A stored 45 answers 45 both times and is returned. A missing key answers 0 and then 1, which
    // differ, so the result is empty. A stored 0 answers 0 twice and so still counts as a value.
    const int withZero = ini.ReadInteger(section, key, 0);
    const int withOne = ini.ReadInteger(section, key, 1);
    if (withZero != withOne)
        return std::nullopt;
    return withZero;
}

// Whether the file holds any section of ours, however few of its keys.
bool HoldsAProjectSection(const TIniFile& ini)
{
    // One section is enough, so a file that holds only image sections also passes, as does one cut
    // down to a single section of the table.
    return HoldsImageSections(ini) ||
           std::any_of(std::begin(Keys), std::end(Keys),
                       [&](const TProjectKey& entry) { return ini.SectionExists(entry.section); });
}
} // namespace

// The span views the static table, so it stays valid for as long as the program runs and needs no
// copy.
std::span<const TProjectKey> ProjectKeys()
{
    return Keys;
}

void WriteProjectSettings(TIniFile& ini, const TProjectSettings& settings)
{
    for (const TProjectKey& entry : Keys) {
        const TString section = entry.section;
        const TString key = entry.key;
        // The generic lambda is compiled once for each member type in TProjectField, and if
        // constexpr keeps just the branch that fits. The last branch is the optional integer: when
        // empty it writes nothing, which also means that a value ini already holds under that key
        // is left in place.
        std::visit(
            [&](auto member) {
                const auto& value = settings.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    ini.WriteString(section, key, FromQString(value));
                else if constexpr (std::is_same_v<T, bool>)
                    ini.WriteBool(section, key, value);
                else if constexpr (std::is_same_v<T, int>)
                    ini.WriteInteger(section, key, value);
                else if (value)
                    ini.WriteInteger(section, key, *value);
            },
            entry.field);
    }
}

TProjectSettings ReadProjectSettings(const TIniFile& ini)
{
    // Starts from the initial values and hands each one to its read as the fallback, so a file
    // without a Size key keeps 33. This works because the old value is read before the result is
    // assigned over it.
    TProjectSettings settings;
    for (const TProjectKey& entry : Keys) {
        const TString section = entry.section;
        const TString key = entry.key;
        std::visit(
            [&](auto member) {
                auto& value = settings.*member;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    value = ToQString(ini.ReadString(section, key, FromQString(value)));
                else if constexpr (std::is_same_v<T, bool>)
                    value = ini.ReadBool(section, key, value);
                else if constexpr (std::is_same_v<T, int>)
                    value = ini.ReadInteger(section, key, value);
                else
                    value = ReadStoredInteger(ini, section, key);
            },
            entry.field);
    }
    return settings;
}

TProjectSettings ReadProjectFile(const QString& fileName)
{
    const TIniFile ini(FromQString(fileName));
    // Since missing keys fall back to defaults, some other INI file would otherwise load without
    // complaint as a default design. A blank file is let through on purpose and gives those
    // defaults.
    if (!ini.Blank() && !HoldsAProjectSection(ini))
        throw EPlatformError("Cannot read project " + fileName.toStdString() + ": it is not a Lettrivex project");
    return ReadProjectSettings(ini);
}

void RequireWholeText(const QString& fileName)
{
    // Opens the file anew and asks for the length of the stored value, since the text as read has
    // already been cut to the limit and could not show the excess. A text of exactly MaxTextLength
    // passes; one character more raises the error.
    const qsizetype length = TIniFile(FromQString(fileName)).ValueLength(Text, u"Text");
    if (length > MaxTextLength)
        throw EPlatformError("Cannot read project " + fileName.toStdString() + ": its text is " +
                             std::to_string(length) + " characters long; a text has at most " +
                             std::to_string(MaxTextLength));
}

// A picture that cannot be used is reported through the problem text in the result, so the caller
// can still go on with the rest of the design.
TProjectPicture ReadProjectPicture(const QString& projectFile, const TProjectSettings& settings)
{
    TReadPicture read = ReadTexturePicture(projectFile, settings.image, settings.texture);
    TProjectPicture result;
    result.problem = std::move(read.Problem);
    // With nothing decoded, result.picture stays null. Otherwise the caller owns the new TPicture,
    // while the one that was read goes away at the return.
    if (read.Picture) {
        result.picture = std::make_unique<TPicture>();
        result.picture->Assign(read.Picture.get()); // shares the pixels
    }
    return result;
}
