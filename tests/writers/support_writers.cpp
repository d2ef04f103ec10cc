/*
 * Provides fixtures and helpers for the writer tests. AwkwardRows holds a title row and four data
 * rows full of separators, quotes, markup characters, non-ASCII text, line breaks and control
 * characters. AwkwardGrid loads them into a StringGrid with a comment, a hidden column, a filtered
 * row and colour and alignment callbacks, and ExpectedRows gives the rows an export should
 * contain. RunProgram and RunPython run python3 or other tools and parse the one JSON value a
 * reader script prints, and UnrtfText gets the plain text of an RTF file through unrtf.
 * ToStringList and ToRows turn the parsed JSON back into rows.
 */
#include "support_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace wt {

// Row 0 is the title row. Each row needs at least ColumnCount entries, since AwkwardGrid reads
// rows[r][c] for every c below ColumnCount.
QList<QStringList> AwkwardRows() {
    return {
        {"LogNo", "ExtID", "Object", "Sub", "Date", "Time", "User", "Ms", "T", "Message", "MsgID",
         "MsgNo"},
        {"1", "a,b", "hidden 1", "x;y", "01.02.2024", "10:11:12", "say \"hi\"", "1", "E",
         "line1\nline2", " lead", "trail "},
        {"2", "<&>\"'", "hidden 2", QString::fromUtf8("中文字符"), "", "",
         QString::fromUtf8("emoji 😀"), "12", "W", "x\r\ny", "tab\there", "\t"},
        {"3", "FILTERED", "hidden 3", "gone", "", "", "", "3", "I", "never exported", "", ""},
        {"4", QString::fromUtf8("Zażółć gęślą jaźń"), "hidden 4", QString::fromUtf8("€ ‰ é"), "",
         "", "", "123", "S",
         QString::fromUtf8("ctrl\x01"
                           "char"),
         "", "last"},
    };
}

QString AwkwardComment() {
    return QStringLiteral("continued 1\ncontinued \"2\" <&>");
}

// The row count is set before any cell is written, and row 0 is made fixed after filling. The
// filter then lists grid rows from 1 upward, skipping AwkwardFilteredRow, so row 0 is never part
// of it.
std::unique_ptr<StringGrid> AwkwardGrid() {
    const QList<QStringList> rows = AwkwardRows();
    auto grid = std::make_unique<StringGrid>(ColumnCount);
    grid->SetRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < ColumnCount; ++c)
            grid->SetCells(c, r, rows[r][c]);
    }
    grid->SetFixedRows(1);
    grid->AddComment(AwkwardCommentCol, AwkwardCommentRow, AwkwardComment());
    grid->HideColumn(AwkwardHiddenColumn);
    std::vector<int> visible;
    for (int r = 1; r < rows.size(); ++r) {
        if (r != AwkwardFilteredRow)
            visible.push_back(r);
    }
    grid->SetRowFilter(visible);
    // The callbacks hold the raw grid pointer. It stays valid after the unique_ptr is returned,
    // since moving the pointer does not move the grid.
    StringGrid* g = grid.get();
    // Only the type column is styled. Its trimmed text starting with E gets the error look and
    // starting with W gets the warning look, and any other text leaves look unchanged.
    grid->OnGetCellColor = [g](int row, int col, TCellLook& look) {
        if (col != colType)
            return;
        const QString t = g->Cells(col, row).trimmed();
        if (t.startsWith(u'E')) {
            look = {true, ErrorBrush, true, ErrorFont, true};
        } else if (t.startsWith(u'W')) {
            look = {true, WarningBrush, true, WarningFont, true};
        }
    };
    // Ms is right-aligned and the type column centred; every other column keeps the alignment
    // passed in.
    grid->OnGetAlignment = [](int, int col, TAlignment& a) {
        if (col == colMs)
            a = taRightJustify;
        else if (col == colType)
            a = taCenter;
    };
    return grid;
}

// Mirrors what an export of the visible grid holds: the filtered row is dropped, the title row
// only when withTitle is set, and the hidden column is removed from each row unless withHidden is
// set. With both false, the four data rows less the filtered one give three rows.
QList<QStringList> ExpectedRows(bool withTitle, bool withHidden) {
    const QList<QStringList> rows = AwkwardRows();
    QList<QStringList> out;
    for (int r = withTitle ? 0 : 1; r < rows.size(); ++r) {
        if (r == AwkwardFilteredRow)
            continue;
        QStringList cells = rows[r];
        if (!withHidden)
            cells.removeAt(AwkwardHiddenColumn);
        out.push_back(cells);
    }
    return out;
}

// The grid has rows + 1 grid rows. Row 0 holds "Title<c>" and cell (c, r) holds "r<r>c<c>", so row
// 2, column 3 reads "r2c3".
std::unique_ptr<StringGrid> PlainGrid(int rows, int cols) {
    auto grid = std::make_unique<StringGrid>(cols);
    grid->SetRowCount(rows + 1);
    grid->BeginUpdate();
    for (int c = 0; c < cols; ++c)
        grid->SetCells(c, 0, QStringLiteral("Title%1").arg(c));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    grid->EndUpdate();
    grid->SetFixedRows(1);
    return grid;
}

// If the file cannot be opened, nothing is written and no error is reported.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Checks the same fixed interpreter path that RunPython starts.
bool HavePython() {
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable();
}

// Waits up to 120000 ms. A start failure, timeout, crash or non-zero exit code returns an empty
// array and, if error is given, a message with the process's standard error.
QByteArray RunProgram(const QString& program, const QStringList& args, QString* error) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error =
                QStringLiteral("%1 failed: %2 %3")
                    .arg(program, p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return {};
    }
    return p.readAllStandardOutput();
}

// The output is wrapped in "[" and "]" so that any single JSON value, even a bare string or
// number, parses as a document. Any failure returns Undefined.
QJsonValue RunPython(const QString& script, const QStringList& args, QString* error) {
    QString err;
    const QByteArray out =
        RunProgram(QStringLiteral("/usr/bin/python3"), QStringList{"-c", script} + args, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + out + "]", &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isArray()) {
        if (error)
            *error = QStringLiteral("bad JSON from python: %1").arg(QString::fromUtf8(out));
        return QJsonValue(QJsonValue::Undefined);
    }
    return doc.array().at(0);
}

// Checks the same fixed unrtf path that UnrtfText runs.
bool HaveUnrtf() {
    return QFileInfo(QStringLiteral("/usr/bin/unrtf")).isExecutable();
}

QString UnrtfText(const QString& path, QString* error) {
    // unrtf's own text configuration prints '?' for every \u character; a copy of it that
    // prints them as &#N; lets the test see the characters.
    static QTemporaryDir config;
    // The shipped configuration is copied and patched only once per process, into a folder that
    // lives as long as the process.
    static bool prepared = false;
    if (!prepared) {
        const QDir shipped(QStringLiteral("/usr/share/unrtf"));
        for (const QString& name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), config.filePath(name));
        QFile text(config.filePath(QStringLiteral("text.conf")));
        if (text.open(QIODevice::Append))
            text.write("\nunisymbol_print\n\t&#%;\n");
        prepared = true;
    }
    const QByteArray out =
        RunProgram(QStringLiteral("/usr/bin/unrtf"), {"-P", config.path(), "--text", path}, error);
    QString text = QString::fromUtf8(out);
    // Drop unrtf's own header: comment lines and the rule above the body.
    const qsizetype body = text.indexOf(QStringLiteral("-----------------\n"));
    // Adding 18 skips the rule of dashes and its newline.
    if (body >= 0)
        text = text.mid(body + 18);
    static const QRegularExpression ref(QStringLiteral("&#(\\d+);"));
    QString decoded;
    qsizetype last = 0;
    // Each "&#N;" becomes the single UTF-16 unit N, so "&#233;" becomes QChar(233), and the text
    // between matches is copied as it is.
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        decoded += text.mid(last, m.capturedStart() - last);
        decoded += QChar(static_cast<char16_t>(m.captured(1).toUInt()));
        last = m.capturedEnd();
    }
    decoded += text.mid(last);
    return decoded;
}

// Elements that are not strings become empty strings, and a value that is not an array gives an
// empty list.
QStringList ToStringList(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& e : v.toArray())
        out << e.toString();
    return out;
}

// Turns an array of arrays, such as the "rows" a reader script prints, into one string list per
// row.
QList<QStringList> ToRows(const QJsonValue& v) {
    QList<QStringList> out;
    for (const QJsonValue& e : v.toArray())
        out << ToStringList(e);
    return out;
}

} // namespace wt
