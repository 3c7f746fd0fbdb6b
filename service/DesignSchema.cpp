// The JSON Schema of a design, walking the field table.
#include "service/DesignSchema.h"

#include "document/DesignTable.h"
#include "service/DesignJson.h"

#include <QJsonArray>

#include <limits>

namespace {

// The form a field is built with: the table's kind, or "value" for a field
// given as the project file's text.
const char* KindName(const TDesignRow& row)
{
    // Tested before the kind: a Number row whose member is no int or enum is given as text, so
    // "number" here would contradict the "string" type in FieldSchema.
    if (JsonFormOf(row) == TJsonForm::FileText)
        return "value";
    switch (row.Kind) {
    case TDesignFieldKind::Text:
        return "text";
    case TDesignFieldKind::Path:
        return "path";
    case TDesignFieldKind::Switch:
        return "switch";
    case TDesignFieldKind::Number:
        return "number";
    case TDesignFieldKind::Colour:
        return "colour";
    case TDesignFieldKind::ListItem:
        return "list";
    default:
        return "value";
    }
}

// The limits set here mirror what WriteValue accepts, so a change to one needs the same change in
// the other.
QJsonObject FieldSchema(const TDesignRow& row, const QJsonValue& startUp, int order)
{
    QJsonObject field{{"title", QString::fromUtf16(row.Name)}, {"x-kind", KindName(row)}, {"x-order", order}};
    // Undefined when JsonOfDesign left the field out; the schema then states no default.
    if (!startUp.isUndefined())
        field.insert("default", startUp);
    switch (JsonFormOf(row)) {
    case TJsonForm::String:
        field.insert("type", "string");
        break;
    case TJsonForm::Boolean:
        field.insert("type", "boolean");
        break;
    case TJsonForm::Integer:
        field.insert("type", "integer");
        if (row.Kind == TDesignFieldKind::ListItem) {
            // The items from Min, or -1 for none.
            field.insert("anyOf", QJsonArray{QJsonObject{{"const", -1}},
                                             QJsonObject{{"minimum", row.Min}, {"maximum", row.Max}}});
            // The outer bounds span both alternatives. With Min 1 and Max 5 they run from -1 to 5,
            // and anyOf is what excludes 0.
            field.insert("minimum", std::min(row.Min, -1));
        } else {
            field.insert("minimum", row.Min);
        }
        field.insert("maximum", row.Max);
        break;
    case TJsonForm::Colour:
        // A value is a string or an integer, not both, so at most one alternative matches, as
        // oneOf demands. The integer bounds are those ColourOf checks.
        field.insert("oneOf", QJsonArray{QJsonObject{{"type", "string"}, {"pattern", "^#[0-9A-Fa-f]{6}$"}},
                                         QJsonObject{{"type", "integer"},
                                                     {"minimum", std::numeric_limits<qint32>::min()},
                                                     {"maximum", std::numeric_limits<qint32>::max()}}});
        break;
    case TJsonForm::FileText:
        field.insert("type", "string");
        field.insert("description", "the project file's text for this key");
        break;
    }
    return field;
}

} // namespace

QJsonObject DesignSchema()
{
    const QJsonObject startUp = JsonOfDesign(DesignOfEmptyProject());
    QJsonObject sections;
    int sectionOrder = 0;
    // Counts on across sections instead of restarting: if the first section has two keys, the next
    // section's first field gets 2. Rows that are not keys use up no number.
    int fieldOrder = 0;
    for (const TDesignRow& row : DesignRows()) {
        if (!row.IsKey())
            continue;
        const QString sectionName = QString::fromUtf16(row.Section);
        const QString key = QString::fromUtf16(row.Key);
        QJsonObject section = sections.value(sectionName).toObject();
        // Empty means not met before, as a section once made has these entries. Rows of one
        // section therefore need not stand together in the table; its x-order is set by its first
        // key.
        if (section.isEmpty())
            section = QJsonObject{{"type", "object"},
                                  {"additionalProperties", false},
                                  {"x-order", sectionOrder++},
                                  {"properties", QJsonObject()}};
        QJsonObject fields = section.value("properties").toObject();
        // A section missing from startUp reads as an empty object and its keys as Undefined, so
        // the lookup needs no check.
        fields.insert(key, FieldSchema(row, startUp.value(sectionName).toObject().value(key), fieldOrder++));
        section.insert("properties", fields);
        sections.insert(sectionName, section);
    }
    // There is no "required" list, since any section or field may be left out, while
    // additionalProperties is false because DesignOfJson refuses unknown names.
    return QJsonObject{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                       {"title", "Lettrivex design"},
                       {"description", "A design for POST /render with Content-Type: application/json: the "
                                       "project file's sections and keys; a field left out takes its default."},
                       {"type", "object"},
                       {"additionalProperties", false},
                       {"properties", sections}};
}
