// Reading RFC 4180 tables. The syntax is all ASCII (commas, quotes, CR, LF),
// so the UTF-8 bytes are split first and each field decoded on its own,
// which also tells on which line a byte that is not UTF-8 stands.
#include "cli/CsvTable.h"

#include <QStringDecoder>

#include <string>

namespace {

class TCsvReader {
public:
    explicit TCsvReader(QByteArrayView content)
        : FText(content)
    {
        // The byte-order mark has to go first: left in place, it would keep a quote right after it
        // from being seen as an opening quote.
        if (FText.startsWith("\xEF\xBB\xBF"))
            FText = FText.sliced(3);
    }

    bool AtEnd() const { return FAt >= FText.size(); }
    int Line() const { return FLine; }

    // The next record's fields; an empty line gives one empty, unquoted field
    // and sets `blank`.
    QStringList Record(bool& blank)
    {
        QStringList fields;
        blank = true;
        for (;;) {
            bool quoted = false;
            fields << Field(quoted);
            // Only a lone, empty, unquoted field is blank; a line holding just "" is a record with
            // one empty field.
            blank = blank && !quoted && fields.size() == 1 && fields.front().isEmpty();
            if (AtEnd())
                return fields;
            const char c = FText[FAt++];
            if (c == ',') {
                // After a comma another field always follows, even at the end of the text: "a,"
                // gives two fields, the second empty.
                blank = false;
                continue;
            }
            EndLine(c);
            return fields;
        }
    }

private:
    // CR LF, LF or CR, the last already taken.
    void EndLine(char c)
    {
        // CR LF is taken as one break, so the line count goes up once.
        if (c == '\r' && FAt < FText.size() && FText[FAt] == '\n')
            ++FAt;
        ++FLine;
    }

    QString Field(bool& quoted)
    {
        QByteArray bytes;
        // Kept because FLine moves on when a quoted field spans lines; an unclosed quote is
        // reported where it opened.
        const int startLine = FLine;
        if (FAt < FText.size() && FText[FAt] == '"') {
            quoted = true;
            ++FAt;
            for (;;) {
                if (AtEnd())
                    throw ECsvError("line " + std::to_string(startLine) +
                                    ": a quoted field is not closed (a \" is missing before the end)");
                const char c = FText[FAt++];
                if (c == '"') {
                    // A doubled quote stands for one quote and the field goes on; a single one
                    // closes it.
                    if (FAt < FText.size() && FText[FAt] == '"') {
                        bytes += '"';
                        ++FAt;
                        continue;
                    }
                    break;
                }
                // A CR before LF is not counted here, since the LF counts on the next turn. The
                // break's bytes are kept in the field as they are.
                if (c == '\n' || (c == '\r' && (FAt >= FText.size() || FText[FAt] != '\n')))
                    ++FLine;
                bytes += c;
            }
            if (!AtEnd() && FText[FAt] != ',' && FText[FAt] != '\r' && FText[FAt] != '\n')
                throw ECsvError("line " + std::to_string(FLine) +
                                ": after a quoted field's closing quote comes a comma or the line's end, not \"" +
                                std::string(1, FText[FAt]) + "\" (write a quote inside a quoted field as \"\")");
        } else {
            while (!AtEnd() && FText[FAt] != ',' && FText[FAt] != '\r' && FText[FAt] != '\n')
                bytes += FText[FAt++];
        }
        // Stateless, so a multi-byte character cut off at the field's end is an error and not held
        // back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString field = decoder.decode(bytes);
        if (decoder.hasError())
            throw ECsvError("line " + std::to_string(startLine) + " is not UTF-8 text");
        return field;
    }

    QByteArrayView FText;
    qsizetype FAt = 0;
    int FLine = 1;
};

} // namespace

TCsvTable ParseCsvTable(QByteArrayView content)
{
    TCsvReader reader(content);
    TCsvTable table;
    bool blank = false;
    // Empty lines before the header are skipped and take no row number.
    while (!reader.AtEnd() && table.Columns.isEmpty()) {
        const QStringList header = reader.Record(blank);
        if (!blank)
            table.Columns = header;
    }
    if (table.Columns.isEmpty())
        throw ECsvError("it holds no header row (the first line names the columns: name,title)");
    for (int number = 1; !reader.AtEnd(); ++number) {
        const int line = reader.Line();
        QStringList fields = reader.Record(blank);
        if (!blank)
            table.Rows.push_back({number, line, std::move(fields)});
    }
    return table;
}

std::string DescribeCsvRow(const TCsvRow& row)
{
    return "row " + std::to_string(row.Number) + " (line " + std::to_string(row.Line) + ")";
}
