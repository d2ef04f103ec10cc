#pragma once
// Shared pieces of the writer tests: a small grid full of awkward texts, what its export
// should hold, and independent readers run through /usr/bin/python3.

#include "platform/grid/StringGrid.h"
#include "shared/support_files.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace wt {

// The fixture: 12 columns, a title row and four data rows of awkward texts (delimiters,
// quotes, CR/LF, leading and trailing blanks, <&>", Chinese, Polish, emoji, control
// characters, empty cells). Column 2 is hidden and data row 3 is filtered out. The message
// text of row 1 carries a comment. Type cells are coloured by their letter, column 7 is right
// aligned and column 8 centred.
std::unique_ptr<StringGrid> AwkwardGrid();

// The fixture's rows as put into the grid, title row first (row index = grid row).
QList<QStringList> AwkwardRows();
inline constexpr int AwkwardHiddenColumn = 2;
inline constexpr int AwkwardFilteredRow = 3;
inline constexpr int AwkwardCommentCol = 9;
inline constexpr int AwkwardCommentRow = 1;
QString AwkwardComment();
inline constexpr TColor ErrorBrush = 0x000000FF; // red
inline constexpr TColor ErrorFont = 0x00FFFFFF;
inline constexpr TColor WarningBrush = 0x0000FFFF; // yellow
inline constexpr TColor WarningFont = 0x00000000;

// The rows that should be exported: the title row when withTitle, the data rows the filter
// leaves, every column or all but the hidden one.
QList<QStringList> ExpectedRows(bool withTitle, bool withHidden);

// A grid of rows x cols plain cells "r<row>c<col>", with a title row.
std::unique_ptr<StringGrid> PlainGrid(int rows, int cols);

using vt_test::readAll;
void WriteAll(const QString& path, const QByteArray& bytes);

// Whether /usr/bin/python3 exists; tests QSKIP their reader checks only when it does not.
bool HavePython();
// Runs a Python script with the arguments; its standard output must be one JSON document.
// On failure (exit code, bad JSON) returns an undefined value and sets error.
QJsonValue RunPython(const QString& script, const QStringList& args, QString* error);
// Runs a program and returns its standard output (empty with error set on failure).
QByteArray RunProgram(const QString& program, const QStringList& args, QString* error);

// Python readers; each takes the file as its first argument and prints one JSON document.
// CSV: second argument the delimiter; {bom, boms, rows, crlfEnd}.
const char* CsvReaderScript();
// XML: {declared, root, records: [{tag, fields: [[name, text]]}], bom}.
const char* XmlReaderScript();
// HTML: {doctype, metas: [attrs], title, tables: [{attrs, rows: [[{tag, attrs, text}]]}]};
// a <br> in a cell reads as a line feed.
const char* HtmlReaderScript();

// The text of an RTF file as unrtf --text gives it, with the characters beyond ASCII decoded
// (unrtf prints them as numeric references with the configuration used here). Empty with
// error set when unrtf is missing or fails.
QString UnrtfText(const QString& path, QString* error);
bool HaveUnrtf();

QStringList ToStringList(const QJsonValue& v);
QList<QStringList> ToRows(const QJsonValue& v);

} // namespace wt
