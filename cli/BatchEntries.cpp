// A batch's entries from its lines or its table's rows.
#include "cli/BatchEntries.h"

#include "document/TextLines.h"
#include "platform/QtBridge.h"
#include "platform/compat/Persistent.h"
#include "cli/BatchNames.h"
#include "cli/Placeholders.h"
#include "cli/RenderOptions.h"

namespace {

// Turns the lines of a batch or the rows of a table into the list of images to make, each with its
// text, its output path and a description for messages. Both builders test their input first, then
// walk it in order through one TBatchNames, which remembers the paths it gave, so the order of the
// loop decides which of two equal names gets a copy number. For a table, one lookup by placeholder
// name fills both the text and the file name.
const QString kNumber = QStringLiteral("n");

// Length is counted in QString's UTF-16 units, so an emoji usually counts as two or more; a text
// of exactly kTextLengthMax passes.
void RequireTextFits(const QString& text, const std::string& where)
{
    if (text.size() > kTextLengthMax)
        throw EPlatformError("Cannot render " + where + ": its text is " + std::to_string(text.size()) +
                             " characters long; a text has at most " + std::to_string(kTextLengthMax));
}

std::string ColumnList(const QStringList& columns)
{
    QStringList shown;
    for (const QString& column : columns)
        shown << u'{' + column + u'}';
    return Utf8(shown.join(QStringLiteral(", ")));
}

// Every placeholder of `text` names {n} or exactly one column.
void RequireColumns(const QString& text, const char* what, const TCsvTable& table, const QString& tableFile)
{
    for (const QString& name : PlaceholderNames(text)) {
        // {n} is accepted before the columns are counted, so it needs no column of its own.
        if (name == kNumber)
            continue;
        const qsizetype count = table.Columns.count(name);
        if (count == 1)
            continue;
        throw TUsageError(std::string(what) + " holds {" + Utf8(name) + "}, but " + Utf8(tableFile) +
                          (count == 0 ? " has no column of that name" : " has two columns of that name") +
                          " (its columns: " + ColumnList(table.Columns) + "; {n} is the row number; "
                          "write {{ and }} for braces)");
    }
}

} // namespace

std::vector<TBatchEntry> LineEntries(const std::vector<TBatchLine>& lines, const QString& batchFile,
                                     const QString& outputTemplate)
{
    // All lines are measured before the first name is given, so one long line near the end stops
    // the batch with no entries made.
    for (const TBatchLine& line : lines)
        if (line.Text.size() > kTextLengthMax)
            throw EPlatformError("Cannot read batch file " + Utf8(batchFile) + ": line " +
                                 std::to_string(line.Number) + " is " + std::to_string(line.Text.size()) +
                                 " characters long; a text has at most " + std::to_string(kTextLengthMax));
    TBatchNames names(outputTemplate);
    std::vector<TBatchEntry> entries;
    for (const TBatchLine& line : lines)
        entries.push_back({line.Number, TextOnOneLine(line.Text), names.NameFor(line.Number, line.Text),
                           "line " + std::to_string(line.Number) + " of " + Utf8(batchFile)});
    return entries;
}

std::vector<TBatchEntry> RowEntries(const TCsvTable& table, const QString& tableFile, const QString& textTemplate,
                                    const QString& outputTemplate)
{
    RequireColumns(textTemplate, "the text", table, tableFile);
    // Without a slash lastIndexOf gives -1, and mid(0) takes the whole template. Placeholders in
    // the folder part are left for ForTable to refuse.
    RequireColumns(outputTemplate.mid(outputTemplate.lastIndexOf(u'/') + 1), "the output's name", table, tableFile);
    // Together with RequireColumns this keeps the indexing below within the row: the name has
    // exactly one column, and the row has a field for it.
    for (const TCsvRow& row : table.Rows)
        if (row.Fields.size() != table.Columns.size())
            throw TUsageError(DescribeCsvRow(row) + " of " + Utf8(tableFile) + " has " +
                              std::to_string(row.Fields.size()) + (row.Fields.size() == 1 ? " field" : " fields") +
                              ", but the header has " + std::to_string(table.Columns.size()) + " (" +
                              Utf8(table.Columns.join(u',')) + "); a field with a comma is written in quotes");

    TBatchNames names = TBatchNames::ForTable(outputTemplate);
    std::vector<TBatchEntry> entries;
    for (const TCsvRow& row : table.Rows) {
        // {n} is the row's number even when the table has a column headed n.
        const auto value = [&](const QString& name) {
            return name == kNumber ? QString::number(row.Number) : row.Fields[table.ColumnIndex(name)];
        };
        TBatchEntry entry{row.Number, FillPlaceholders(textTemplate, value), names.NameFor(value),
                          DescribeCsvRow(row) + " of " + Utf8(tableFile)};
        // The length depends on the row's fields, so it can be tested only after filling; a
        // failure here also drops the entries of earlier rows.
        RequireTextFits(entry.Text, entry.Where);
        entry.Text = TextWithLines(entry.Text); // a name over a title: the template's lines
        entries.push_back(std::move(entry));
    }
    return entries;
}
