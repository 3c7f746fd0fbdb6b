// JSON designs to and from project text, walking the field table.
#include "service/DesignJson.h"

#include "document/DesignTable.h"
#include "document/ProjectDesign.h"
#include "platform/IniFile.h"
#include "platform/QtBridge.h"
#include "service/ServiceRequest.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace {

// Doubles as the name given to a TIniFile made in memory and as the subject of refusals about the
// whole request, so it has to read as the start of a sentence: "the design is not JSON: ...".
const QString kRequestDesign = QStringLiteral("the design");

// Being noreturn lets ColourOf end on a refusal without a return value, and lets callers use an
// optional right after the check that refuses an empty one.
[[noreturn]] void Refuse(const QString& message)
{
    throw TServiceRefusal{400, message};
}

// Uses the table's spelling, not the client's: a value given under "SHADOW" is still reported with
// the section name as the row holds it.
QString FieldName(const TDesignRow& row)
{
    return QString::fromUtf16(row.Section) + u'.' + QString::fromUtf16(row.Key);
}

bool SameName(const char16_t* name, const QString& given)
{
    return QString::fromUtf16(name).compare(given, Qt::CaseInsensitive) == 0;
}

// The row of `key` in `section`, as the project reader would find it.
const TDesignRow* RowNamed(const QString& section, const QString& key)
{
    // The first matching row wins. Null means no such key, which DesignOfJson turns into a
    // refusal.
    for (const TDesignRow& row : DesignRows())
        if (row.IsKey() && SameName(row.Section, section) && SameName(row.Key, key))
            return &row;
    return nullptr;
}

// A section exists only through its key rows. Asking this apart from RowNamed gives an unknown
// section its own message, and refuses one even when its object is empty and no field would be
// looked up.
bool IsSection(const QString& section)
{
    for (const TDesignRow& row : DesignRows())
        if (row.IsKey() && SameName(row.Section, section))
            return true;
    return false;
}

// A whole number, or nothing for anything else (a fraction, a string).
std::optional<qint64> WholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 40.0 passes as 40 and 40.5 does not. Up to 1e15 a double holds each whole number exactly, so
    // the conversion to qint64 below loses nothing.
    if (std::floor(number) != number || std::abs(number) > 1e15)
        return std::nullopt;
    return qint64(number);
}

// Worded to follow "must be". A list item with Min 0 and Max 5 gives "a whole number from 0 to 5
// (or -1 for none)".
QString Range(const TDesignRow& row)
{
    QString range = QStringLiteral("a whole number from %1 to %2").arg(row.Min).arg(row.Max);
    if (row.Kind == TDesignFieldKind::ListItem)
        range += QStringLiteral(" (or -1 for none)");
    return range;
}

// "#RRGGBB" as a TColor (0x00BBGGRR).
std::optional<TColor> HexColour(const QString& text)
{
    if (text.size() != 7 || text.front() != u'#')
        return std::nullopt;
    bool ok = false;
    const uint rgb = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Swaps the red and blue bytes and leaves green in place: "#102030" is read as 0x102030 and
    // becomes 0x302010.
    return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

int ColourOf(const TDesignRow& row, const QJsonValue& value)
{
    // A string that is no colour falls through: WholeNumber gives nothing for a string, so it ends
    // in the same refusal as a wrong type.
    if (value.isString())
        if (const std::optional<TColor> colour = HexColour(value.toString()))
            return *colour;
    // The full signed 32-bit range is allowed, since a colour with its top bit set is negative as
    // an int. The row's Min and Max play no part here.
    if (const std::optional<qint64> number = WholeNumber(value);
        number && *number >= std::numeric_limits<qint32>::min() && *number <= std::numeric_limits<qint32>::max())
        return int(*number);
    Refuse(QStringLiteral("%1 is a colour: give \"#RRGGBB\" or the project file's integer").arg(FieldName(row)));
}

int IntegerOf(const TDesignRow& row, const QJsonValue& value)
{
    const std::optional<qint64> number = WholeNumber(value);
    // An empty optional never equals -1, so this comparison may come before the check of number.
    // With Min 0 and Max 5, a list item takes -1 while a number row refuses it.
    const bool none = row.Kind == TDesignFieldKind::ListItem && number == -1;
    if (!number || (!none && (*number < row.Min || *number > row.Max)))
        Refuse(QStringLiteral("%1 must be %2").arg(FieldName(row), Range(row)));
    return int(*number);
}

// Stores the value into the project as the project writer stores the field.
void WriteValue(TIniFile& project, const TDesignRow& row, const QJsonValue& value)
{
    // The field's form picks the branch, not the type of the JSON value, so true for a number or
    // "40" for a size is refused rather than converted.
    switch (JsonFormOf(row)) {
    case TJsonForm::String:
        if (!value.isString())
            Refuse(QStringLiteral("%1 is text: give a string").arg(FieldName(row)));
        // For the String form this is not the last word: DesignOfJson puts the JSON's own string
        // into the design after the project is read.
        project.WriteString(row.Section, row.Key, FromQString(value.toString()));
        return;
    case TJsonForm::Boolean:
        if (!value.isBool())
            Refuse(QStringLiteral("%1 is a switch: give true or false").arg(FieldName(row)));
        project.WriteBool(row.Section, row.Key, value.toBool());
        return;
    case TJsonForm::Colour:
        project.WriteInteger(row.Section, row.Key, ColourOf(row, value));
        return;
    case TJsonForm::Integer:
        project.WriteInteger(row.Section, row.Key, IntegerOf(row, value));
        return;
    case TJsonForm::FileText:
        if (!value.isString())
            Refuse(QStringLiteral("%1 is given as the project file's text for it: give a string").arg(FieldName(row)));
        // Only the JSON type is checked; the content goes on as it is to ReadProjectDesign.
        project.WriteString(row.Section, row.Key, FromQString(value.toString()));
        return;
    }
}

QJsonValue ColourJson(TColor colour)
{
    // A system colour has no "#RRGGBB": it stays the file's integer.
    if (colour & 0xFF000000)
        return int(colour);
    // The reverse of HexColour: 0x302010 becomes 0x102030, written "#102030".
    const int rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    // Padding to six digits matters for small values: 0x80 must become "#000080", as HexColour
    // takes nothing but seven characters.
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// A form needs both the member's C++ type and the row's kind to agree; any mismatch, such as a
// bool member with a Number kind, ends as FileText. So a String form guarantees a QString member,
// which the std::get in DesignOfJson relies on.
TJsonForm JsonFormOf(const TDesignRow& row)
{
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(std::declval<TDesign>().*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (row.Kind == TDesignFieldKind::Text || row.Kind == TDesignFieldKind::Path)
                    return TJsonForm::String;
            } else if constexpr (std::is_same_v<T, bool>) {
                if (row.Kind == TDesignFieldKind::Switch)
                    return TJsonForm::Boolean;
            } else if constexpr (std::is_same_v<T, int> || std::is_enum_v<T>) {
                if (row.Kind == TDesignFieldKind::Colour)
                    return TJsonForm::Colour;
                if (row.Kind == TDesignFieldKind::Number || row.Kind == TDesignFieldKind::ListItem)
                    return TJsonForm::Integer;
            }
            return TJsonForm::FileText;
        },
        row.Member);
}

// Writes the given keys into an empty project in memory, has the project reader turn that into a
// design, then restores the strings. The first fault found ends the call with a refusal;
// QJsonObject iterates in key order, so it need not be the first one the client wrote.
TDesign DesignOfJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Refuse(QStringLiteral("%1 is not JSON: %2 at byte %3").arg(kRequestDesign, error.errorString()).arg(error.offset));
    if (!document.isObject())
        Refuse(QStringLiteral("%1 must be a JSON object of sections (GET /schema describes it)").arg(kRequestDesign));

    // The keys given, read as a project file holding just them is read.
    TIniFile given = TIniFile::FromBytes(FromQString(kRequestDesign), QByteArrayView());
    // Holds rows of the String form alone, as the loop at the end needs a QString member. Two keys
    // that differ only in case name the same row, and the later one in the iteration wins there.
    std::vector<std::pair<const TDesignRow*, QString>> strings;
    const QJsonObject sections = document.object();
    for (auto section = sections.begin(); section != sections.end(); ++section) {
        if (!IsSection(section.key()))
            Refuse(QStringLiteral("the design has no section \"%1\" (GET /schema lists them)").arg(section.key()));
        if (!section.value().isObject())
            Refuse(QStringLiteral("section \"%1\" must be an object of its fields").arg(section.key()));
        const QJsonObject fields = section.value().toObject();
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            const TDesignRow* row = RowNamed(section.key(), field.key());
            if (!row)
                Refuse(QStringLiteral("section \"%1\" has no field \"%2\" (GET /schema lists them)")
                           .arg(section.key(), field.key()));
            WriteValue(given, *row, field.value());
            // Comes after WriteValue, which has refused anything but a string, so toString gives
            // the client's text and not an empty fallback.
            if (JsonFormOf(*row) == TJsonForm::String)
                strings.emplace_back(row, field.value().toString());
        }
    }
    // The same starting design and scale limit as in DesignOfProjectText; if the two calls
    // differed, JSON and project text with the same keys could give different designs.
    TDesign design = ReadProjectDesign(given, TDesign{}, kRenderScaleMax);
    // A key's line holds one line: the text's lines, which the project
    // writer keeps its own way, come from the JSON itself.
    for (const auto& [row, text] : strings)
        design.*std::get<QString TDesign::*>(row->Member) = text;
    return design;
}

QByteArray ProjectTextOfJsonDesign(const QByteArray& json)
{
    // Runs before the test for an empty object, so bad JSON is refused here and the second parse
    // needs no error check. {"text": {}} is not empty and gets the writer's full text.
    const TDesign design = DesignOfJson(json);
    // Nothing given is the start-up design, as an empty project text is.
    if (QJsonDocument::fromJson(json).object().isEmpty())
        return {};
    TIniFile project = TIniFile::FromBytes(FromQString(kRequestDesign), QByteArrayView());
    WriteProjectDesign(project, design);
    return project.Bytes();
}

TDesign DesignOfProjectText(const QByteArray& project)
{
    // Optional so that the file can be made inside the try and used after it; exceptions from the
    // reading further down are not turned into refusals here.
    std::optional<TIniFile> ini;
    try {
        ini = TIniFile::FromBytes(FromQString(QStringLiteral("the project text")), project);
    } catch (const std::exception& error) {
        Refuse(QString::fromUtf8(error.what()));
    }
    // Blank text must pass, as DesignOfEmptyProject reads an empty one.
    if (!ini->Blank() && !HoldsProjectSection(*ini))
        Refuse(QStringLiteral("the project text is not a Lettrivex project"));
    return ReadProjectDesign(*ini, TDesign{}, kRenderScaleMax);
}

QJsonObject JsonOfDesign(const TDesign& design)
{
    // What the project writer writes, for the fields given as its text.
    TIniFile written = TIniFile::FromBytes(FromQString(kRequestDesign), QByteArrayView());
    WriteProjectDesign(written, design);

    QJsonObject sections;
    for (const TDesignRow& row : DesignRows()) {
        if (!row.IsKey())
            continue;
        const TJsonForm form = JsonFormOf(row);
        // The lambda sees the field's real C++ type, and its branches return different types,
        // hence the explicit QJsonValue. A field whose form does not fit its type drops through to
        // the written text.
        const QJsonValue value = VisitField(row, design, [&](const auto& field) -> QJsonValue {
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
                if (form == TJsonForm::String || form == TJsonForm::Boolean)
                    return field;
            } else if constexpr (std::is_same_v<T, int> || std::is_enum_v<T>) {
                if (form == TJsonForm::Colour)
                    return ColourJson(TColor(field));
                if (form == TJsonForm::Integer)
                    return static_cast<int>(field);
            }
            // Left out when the writer leaves its section out: it then holds
            // what a file without the key gives.
            if (!written.ValueExists(row.Section, row.Key))
                return QJsonValue(QJsonValue::Undefined);
            return ToQString(written.ReadString(row.Section, row.Key, u""));
        });
        if (value.isUndefined())
            continue;
        const QString name = QString::fromUtf16(row.Section);
        // toObject gives a copy, empty for a section not yet met, so the changed object has to be
        // inserted again.
        QJsonObject fields = sections.value(name).toObject();
        fields.insert(QString::fromUtf16(row.Key), value);
        sections.insert(name, fields);
    }
    return sections;
}

const TDesign& DesignOfEmptyProject()
{
    // Made on the first call and kept until exit, so the reference stays valid and concurrent
    // first calls are safe. It goes through the reader rather than returning TDesign{}, to include
    // what the reader does for missing keys.
    static const TDesign design = DesignOfProjectText(QByteArray());
    return design;
}
