// The --csv table reader: a table of valid files (quotes, commas and line
// breaks in fields, CRLF, a byte-order mark, blank lines, a missing last
// break) and of broken ones, each refused with the line that breaks it; and
// the placeholders filled from a row.
#include "cli/CsvTable.h"
#include "cli/Placeholders.h"

#include <QMap>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;

namespace {

// Rows are written as {Number, Line, Fields}. Number counts the records after the header, blank
// ones included; Line is the line of the file where the row starts. The two drift apart when a
// field holds a line break or blank lines come before the header.
struct ValidCase {
    const char* name;
    QByteArray content;
    QStringList columns;
    std::vector<TCsvRow> rows;
};

TEST(CsvTable, ValidTablesReadAsWritten)
{
    const ValidCase cases[] = {
        {"plain, LF, last line without a break", "name,title\nAda,Engineer\nBo,Baker", {"name", "title"},
         {{1, 2, {"Ada", "Engineer"}}, {2, 3, {"Bo", "Baker"}}}},
        {"CRLF and a byte-order mark", "\xEF\xBB\xBFname,title\r\nAda,Engineer\r\n", {"name", "title"},
         {{1, 2, {"Ada", "Engineer"}}}},
        {"quoted commas, quotes and line breaks", "name,title\n\"Smith, Jo\",\"Chief \"\"Baker\"\"\"\n\"Two\r\nlines\",x\nlast,y\n",
         {"name", "title"},
         {{1, 2, {"Smith, Jo", "Chief \"Baker\""}}, {2, 3, {"Two\r\nlines", "x"}}, {3, 5, {"last", "y"}}}},
        {"blank lines are left out and keep their numbers", "\nname\n\nAda\n\r\nBo\n", {"name"},
         {{2, 4, {"Ada"}}, {4, 6, {"Bo"}}}},
        {"empty fields, blanks kept, a quote inside an unquoted field", "a,b,c\n,, x \nsay \"hi\",\"\",\n",
         {"a", "b", "c"}, {{1, 2, {"", "", " x "}}, {2, 3, {"say \"hi\"", "", ""}}}},
        {"a quoted empty line is a row", "name\n\"\"\n", {"name"}, {{1, 2, {""}}}},
        {"UTF-8 text", "név,címke\nÁrvíztűrő,日本語\n", {"név", "címke"}, {{1, 2, {"Árvíztűrő", "日本語"}}}},
        {"a lone CR ends a record", "name\rAda\rBo", {"name"}, {{1, 2, {"Ada"}}, {2, 3, {"Bo"}}}},
        {"a header alone", "name,title\n", {"name", "title"}, {}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TCsvTable table = ParseCsvTable(c.content);
        EXPECT_EQ(table.Columns, c.columns);
        // ASSERT, as the loop below indexes table.Rows by the expected count and would read past
        // the end of a shorter table.
        ASSERT_EQ(table.Rows.size(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(table.Rows[i].Number, c.rows[i].Number) << i;
            EXPECT_EQ(table.Rows[i].Line, c.rows[i].Line) << i;
            EXPECT_EQ(table.Rows[i].Fields, c.rows[i].Fields) << i;
        }
    }
}

TEST(CsvTable, BrokenTablesAreRefusedNamingTheLine)
{
    const struct {
        const char* name;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"empty", "", "no header row"},
        {"only blank lines", "\n\r\n\n", "no header row"},
        {"a quote never closed", "name,title\nAda,\"Engineer\nBo,Baker\n", "line 2: a quoted field is not closed"},
        {"text after a closing quote", "name\n\"Ada\"x\n", "line 2: after a quoted field's closing quote"},
        {"a closing quote on a later line", "name,title\n\"A\nB\" C,x\n", "line 3: after a quoted field's closing quote"},
        {"not UTF-8", "name\nAda\n\xE9t\xE9\n", "line 3 is not UTF-8"},
        {"not UTF-8 in the header", "n\xFFme\nAda\n", "line 1 is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseCsvTable(c.content);
            // Reached only if the broken table is read; an exception of another type is not caught
            // here, and gtest fails the test for it.
            ADD_FAILURE() << "read without an error";
        } catch (const ECsvError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(Placeholders, NamesAndValuesFillInOnePass)
{
    // The value of name itself looks like it holds a placeholder: a second pass over the filled
    // text would turn "Ada {n} (7)" into "Ada 7 (7)".
    const QMap<QString, QString> values{{"name", "Ada {n}"}, {"n", "7"}, {"first name", "A"}, {"", "empty"}};
    // Every name in the cases has a value, so a "?" in a result means that a wrong name was looked
    // up.
    const auto value = [&](const QString& name) { return values.value(name, "?"); };
    const struct {
        const char* text;
        // Each name once, in the order of first use, however often the text repeats it.
        QStringList names;
        const char* filled;
    } cases[] = {
        {"{name} ({n})", {"name", "n"}, "Ada {n} (7)"},
        {"{first name}-{name}-{name}", {"first name", "name"}, "A-Ada {n}-Ada {n}"},
        {"{{name}} and }} {{", {}, "{name} and } {"},
        {"{{{name}}}", {"name"}, "{Ada {n}}"},
        {"50% {off", {}, "50% {off"},
        {"a } b {x{name}", {"name"}, "a } b {xAda {n}"},
        {"{}", {""}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both functions have to read the braces alike: a name that is filled in but not listed
        // would slip past a check made on the list. In "{x{name}" the first brace is never closed
        // and stays as text, while {name} still counts.
        EXPECT_EQ(PlaceholderNames(QString::fromUtf8(c.text)), c.names);
        EXPECT_EQ(FillPlaceholders(QString::fromUtf8(c.text), value), QString::fromUtf8(c.filled));
    }
}

} // namespace
