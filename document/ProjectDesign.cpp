/*
 * Turns a design into INI keys and back by walking the rows of one field table, so the table's
 * order is both the order of writing and the order in which reading fills the design. Visitors
 * choose the INI call by each field's C++ type. The text goes through two steps: its one-line form
 * through its row, its separate lines through the text line functions once the rows are done.
 * Loading a project file checks its sections first, then reads the keys, then resolves paths, and
 * reads pictures and font last because they need those paths.
 */
#include "document/ProjectDesign.h"

#include "document/DesignTable.h"
#include "document/ProjectPictures.h"
#include "document/TextLines.h"
#include "platform/IniFile.h"
#include "platform/compat/Persistent.h"
#include "platform/QtBridge.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {
// The reference for both directions: writing compares fields with it to see what changed, and
// reading takes values from it for missing keys.
const TDesign StartUp{};

bool SameSection(const TDesignRow& a, const TDesignRow& b)
{
    // Compares the characters of the names, so rows match even when each holds its own copy of the
    // section name.
    return std::u16string_view(a.Section) == std::u16string_view(b.Section);
}

// Whether the writer writes the row's section for this design.
bool SectionWritten(const TDesignRow& row, const TDesign& design)
{
    switch (row.Written) {
    case TWrittenWhen::Always:
        return true;
    case TWrittenWhen::Never:
        return false;
    case TWrittenWhen::SectionChanged:
        // One changed field brings in the whole section: the test looks at the section's rows
        // together, so they all get the same answer.
        return std::ranges::any_of(DesignRows(), [&](const TDesignRow& other) {
            return SameSection(other, row) && !SameField(other, design, StartUp);
        });
    case TWrittenWhen::UnlikeMissing:
        // std::get throws when the member has another type, so this case is for switch rows only.
        // The key is written just when the design's value differs from what MissingSwitch would
        // work out without it.
        return std::get<bool TDesign::*>(row.Member) && row.MissingSwitch &&
               design.*std::get<bool TDesign::*>(row.Member) != row.MissingSwitch(design);
    case TWrittenWhen::SectionHasPath:
        return std::ranges::any_of(DesignRows(), [&](const TDesignRow& other) {
            // The kind is tested before std::get, which would throw for a row of the section whose
            // member is not a QString.
            return SameSection(other, row) && other.Kind == TDesignFieldKind::Path &&
                   !(design.*std::get<QString TDesign::*>(other.Member)).isEmpty();
        });
    }
    return true;
}

// The integer stored under the key, or nothing when the key is missing or its
// text is not an integer. ReadInteger answers with the default in both cases,
// so two different defaults tell a stored value from a fallback.
std::optional<int> StoredInteger(const TIniFile& ini, const TDesignRow& row)
{
    const int withZero = ini.ReadInteger(row.Section, row.Key, 0);
    const int withOne = ini.ReadInteger(row.Section, row.Key, 1);
    // A stored 7 answers 7 and 7, a stored 0 answers 0 and 0, but a missing key answers 0 and 1.
    if (withZero != withOne)
        return std::nullopt;
    return withZero;
}

int Largest(const TDesignRow& row, int maxScale)
{
    // maxScale can lower the table's limit for the image's scale but not raise it; other rows
    // ignore it.
    return row.Member == TDesignMember(&TDesign::ImageScale) ? std::min(row.Max, maxScale) : row.Max;
}

// An integer as the row's control takes it.
int Taken(const TDesignRow& row, int value, int maxScale)
{
    switch (row.Kind) {
    case TDesignFieldKind::Number:
        // std::clamp needs its lower bound not above its upper one, so maxScale must not be less
        // than the scale row's Min.
        return std::clamp(value, row.Min, Largest(row, maxScale));
    case TDesignFieldKind::ListItem:
        // An index out of range is not moved to the nearest item: with Min 0 and Max 3, a stored 4
        // gives -1 rather than 3.
        return value >= row.Min && value <= row.Max ? value : -1;
    default:
        return value;
    }
}

int MissingInteger(const TDesignRow& row, int startUp, int onto)
{
    switch (row.Missing) {
    case TMissingKey::StartUpValue:
        return startUp;
    case TMissingKey::KeepsValue:
        return onto;
    case TMissingKey::GivesColour:
        return row.MissingColour;
    case TMissingKey::FromDesign:
        break; // a switch's
    }
    return startUp;
}

int ReadInteger(const TIniFile& ini, const TDesignRow& row, int startUp, int onto, int maxScale)
{
    const std::optional<int> stored = StoredInteger(ini, row);
    // Only a stored number goes through Taken; a fallback is used as it is, without clamping.
    return stored ? Taken(row, *stored, maxScale) : MissingInteger(row, startUp, onto);
}
} // namespace

void WriteProjectDesign(TIniFile& ini, const TDesign& design)
{
    for (const TDesignRow& row : DesignRows()) {
        if (!SectionWritten(row, design))
            continue;
        // The branches have no final else, so a field of another type, such as a picture, writes
        // nothing.
        VisitField(row, design, [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                ini.WriteString(row.Section, row.Key, FromQString(TextOnOneLine(value)));
            else if constexpr (std::is_same_v<T, bool>)
                ini.WriteBool(row.Section, row.Key, value);
            else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, TDesignSizeMode>)
                ini.WriteInteger(row.Section, row.Key, static_cast<int>(value));
        });
    }
    // Takes the text from the design itself, since the value written for its row has already lost
    // the breaks.
    WriteTextLines(ini, design.Text);
}

void SaveProjectDesign(const QString& fileName, const TDesign& design)
{
    // Starting empty drops keys that a hand-edited old file held besides ours.
    TIniFile ini = TIniFile::ForReplacing(FromQString(fileName));
    // The font path is changed in a copy, so the caller's design keeps the path it uses while only
    // the file gets the project's form of it.
    TDesign saved = design;
    saved.FontFile = ProjectRelativePath(fileName, design.FontFile);
    WriteProjectDesign(ini, saved);
    ini.UpdateFile();
}

TDesign ReadProjectDesign(const TIniFile& ini, const TDesign& onto, int maxScale)
{
    // Until its row is visited, a field still holds the value from onto. ReadInteger is handed
    // that value as the one to keep when the table says a missing key keeps it.
    TDesign design = onto;
    for (const TDesignRow& row : DesignRows()) {
        VisitField(row, design, [&](auto& value) {
            using T = std::decay_t<decltype(value)>;
            // The row's member pointer picks the same field out of StartUp; T is the field's own
            // type, so std::get finds the matching alternative.
            const T& startUp = StartUp.*std::get<T TDesign::*>(row.Member);
            if constexpr (std::is_same_v<T, QString>)
                value = ToQString(ini.ReadString(row.Section, row.Key, FromQString(startUp)));
            else if constexpr (std::is_same_v<T, bool>)
                value = ini.ReadBool(row.Section, row.Key,
                                     row.Missing == TMissingKey::FromDesign && row.MissingSwitch
                                         ? row.MissingSwitch(design) // the rows before it are read
                                         : startUp);
            else if constexpr (std::is_same_v<T, int>)
                value = ReadInteger(ini, row, startUp, value, maxScale);
            else if constexpr (std::is_same_v<T, TDesignSizeMode>)
                value = static_cast<TDesignSizeMode>(
                    ReadInteger(ini, row, static_cast<int>(startUp), static_cast<int>(value), maxScale));
            else
                value = nullptr; // pictures come from their paths, read by the caller
        });
    }
    // Breaks an older file held in its text stay spaces; lines come from [lines].
    design.Text = ReadTextLines(ini, TextOnOneLine(design.Text));
    // Has to follow the loop, because it compares the loaded Transparent and overwrites the loaded
    // background colour.
    KeepParkedBackgroundColour(onto, design);
    return design;
}

void KeepParkedBackgroundColour(const TDesign& before, TDesign& loaded)
{
    if (before.Transparent && !loaded.Transparent)
        loaded.BackgroundColor = before.BackgroundColor;
}

bool HoldsValue(const TIniFile& ini, const TDesignRow& row)
{
    if (!row.IsKey())
        return false;
    // StartUp is visited only to learn the field's type. Integers must parse to count as held; for
    // other types it is enough that the key exists.
    return VisitField(row, StartUp, [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, TDesignSizeMode>)
            return StoredInteger(ini, row).has_value();
        else
            return ini.ValueExists(row.Section, row.Key);
    });
}

bool HoldsProjectSection(const TIniFile& ini)
{
    return std::ranges::any_of(DesignRows(),
                               [&](const TDesignRow& row) { return row.IsKey() && ini.SectionExists(row.Section); });
}

TProjectDesign ReadProjectDesignFile(const QString& fileName, const TDesign& onto, int maxScale)
{
    const TIniFile ini(FromQString(fileName));
    // Without this check an unrelated INI file would load as a design made of fallback values. A
    // blank file is let through and gives just those values.
    if (!ini.Blank() && !HoldsProjectSection(ini))
        throw EPlatformError("Cannot read project " + fileName.toStdString() + ": it is not a Lettrivex project");
    TProjectDesign read{ReadProjectDesign(ini, onto, maxScale), QString()};
    // These two paths must be resolved before ReadDesignPictures, which opens them as they stand.
    // The texture's path is left alone because that call resolves it for itself.
    read.Design.BackgroundPath = ProjectPicturePath(fileName, read.Design.BackgroundPath);
    read.Design.FontFile = ProjectFontPath(fileName, read.Design.FontFile);
    read.PictureProblem = ReadDesignPictures(read.Design, fileName);
    return read;
}
