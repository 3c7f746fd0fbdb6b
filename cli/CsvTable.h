// A table of comma-separated values (RFC 4180) with a header row: the rows
// of a --csv batch.
//
// The text is UTF-8, with or without a byte-order mark. Records end at CR LF,
// LF or CR; the last one may end without a break. A field in double quotes
// may hold commas, line breaks and quotes (written twice: ""); after its
// closing quote comes a comma, the record's end or the end of the text. A
// quote inside an unquoted field is kept as it is, as spreadsheets read it.
// Fields are kept exactly as written: no blanks are trimmed.
//
// The first record names the columns. A record that is an empty line holds
// nothing and is left out, keeping its number, as a batch file's blank lines
// are. ParseCsvTable checks only the syntax; how many fields a row has
// against the header is the caller's to judge.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

struct TCsvRow {
    int Number = 0; // from 1, the header not counted, empty lines counted
    int Line = 0;   // the line of the text where the row starts, from 1
    QStringList Fields;
};

struct TCsvTable {
    QStringList Columns;
    std::vector<TCsvRow> Rows;

    // The column's index, -1 for none; the first of two of the same name.
    int ColumnIndex(const QString& name) const { return int(Columns.indexOf(name)); }
};

// A text that is not such a table; the message says where ("line 4: ...")
// without naming the file.
class ECsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

TCsvTable ParseCsvTable(QByteArrayView content);

// "row N (line L)", how messages name a row.
std::string DescribeCsvRow(const TCsvRow& row);
