// CSV export read back by Python's csv module.

#include "platform/base/Errors.h"
#include "platform/writers/GridWriters.h"
#include "support_writers.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestCsvWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readBackByCsvModule_data();
    void readBackByCsvModule();
    void quoting_data();
    void quoting();
    void append_data();
    void append();
    void delimiterThatCannotWork();

private:
    // Runs the CSV reader on the file with the given delimiter. On failure it logs the error and
    // returns the empty object that an undefined QJsonValue converts to, so callers check
    // isEmpty() before anything else.
    QJsonObject read(const QString& path, QChar delimiter) {
        QString error;
        const QJsonValue v =
            wt::RunPython(wt::CsvReaderScript(), {path, QString(delimiter)}, &error);
        if (!error.isEmpty())
            qWarning().noquote() << error;
        return v.toObject();
    }
    // One temporary directory serves every test function and data row. File names are reused, so
    // each export overwrites the file left by the row before it.
    QTemporaryDir m_dir;
};

void TestCsvWriter::readBackByCsvModule_data() {
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<bool>("alwaysQuotes");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<bool>("saveHidden");
    QTest::addColumn<bool>("fixedCells");
    QTest::addColumn<bool>("fixedRows");

    // A null delimiter is read back with a comma (see the read call below), so the writer must
    // emit commas when no delimiter is set.
    QTest::newRow("defaults: comma, trim ticked")
        << QChar(0) << false << true << false << true << false;
    QTest::newRow("semicolon, blanks kept")
        << QChar(u';') << false << false << false << true << false;
    QTest::newRow("tab, always quoted") << QChar(u'\t') << true << false << false << true << false;
    QTest::newRow("pipe, hidden column, no title")
        << QChar(u'|') << false << true << true << false << false;
    // Only SaveFixedRows is set here. The expected rows still include the title because either
    // fixed option brings it in.
    QTest::newRow("title through fixed rows")
        << QChar(u',') << false << true << false << false << true;
    // With a blank as the delimiter, cells with leading or trailing blanks must be quoted, or the
    // reader would split them.
    QTest::newRow("blank as delimiter") << QChar(u' ') << false << false << false << true << false;
}

void TestCsvWriter::readBackByCsvModule() {
    QFETCH(QChar, delimiter);
    QFETCH(bool, alwaysQuotes);
    QFETCH(bool, trim);
    QFETCH(bool, saveHidden);
    QFETCH(bool, fixedCells);
    QFETCH(bool, fixedRows);
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");

    auto grid = wt::AwkwardGrid();
    grid->Options.Delimiter = delimiter;
    grid->Options.AlwaysQuotes = alwaysQuotes;
    grid->Options.CSVTrimSpaces = trim;
    grid->Options.SaveHiddenCells = saveHidden;
    grid->Options.SaveFixedCells = fixedCells;
    grid->Options.SaveFixedRows = fixedRows;
    const QString path = m_dir.filePath(QStringLiteral("out.csv"));
    // The last argument is the append flag; false starts a fresh file.
    SaveToCSV(*grid, path, false);

    // "Trim spaces" changes no export: the blanks of a cell always reach the file.
    Q_UNUSED(trim);
    // The title row is expected when either fixed option is set. For example, the pipe row has
    // both off, so only the three data rows the filter leaves are expected.
    const QList<QStringList> expected = wt::ExpectedRows(fixedCells || fixedRows, saveHidden);
    const QJsonObject r = read(path, delimiter.isNull() ? QChar(u',') : delimiter);
    QVERIFY(!r.isEmpty());
    // Every variant must start with a BOM and end its last line with CR LF, whatever the
    // delimiter.
    QVERIFY(r["bom"].toBool());
    QVERIFY(r["crlfEnd"].toBool());
    QCOMPARE(wt::ToRows(r["rows"]), expected);
}

void TestCsvWriter::quoting_data() {
    QTest::addColumn<bool>("alwaysQuotes");
    QTest::addColumn<bool>("quoteEmpty");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QByteArray>("line");

    // Cells: empty, x, " y ", a"b
    QTest::newRow("empty quoted, trim ticked")
        << false << true << true << QByteArray("\"\",x,\" y \",\"a\"\"b\"\r\n");
    // Same bytes as the row above: the cell " y " is quoted for its blanks whether or not trimming
    // is ticked.
    QTest::newRow("blanks kept need quotes")
        << false << true << false << QByteArray("\"\",x,\" y \",\"a\"\"b\"\r\n");
    QTest::newRow("empty left bare")
        << false << false << true << QByteArray(",x,\" y \",\"a\"\"b\"\r\n");
    // Always quoting wraps the plain x as well, and an empty cell is quoted even though
    // QuoteEmptyCells is off.
    QTest::newRow("always quotes")
        << true << false << true << QByteArray("\"\",\"x\",\" y \",\"a\"\"b\"\r\n");
}

void TestCsvWriter::quoting() {
    QFETCH(bool, alwaysQuotes);
    QFETCH(bool, quoteEmpty);
    QFETCH(bool, trim);
    QFETCH(QByteArray, line);

    // Four columns, with row 0 as an untitled fixed row left out by SaveFixedCells, so row 1 is
    // the only exported line. Column 0 of that row is the empty cell.
    StringGrid grid(4);
    grid.SetRowCount(2);
    grid.SetCells(1, 1, QStringLiteral("x"));
    grid.SetCells(2, 1, QStringLiteral(" y "));
    grid.SetCells(3, 1, QStringLiteral("a\"b"));
    grid.SetFixedRows(1);
    grid.Options.SaveFixedCells = false;
    grid.Options.AlwaysQuotes = alwaysQuotes;
    grid.Options.QuoteEmptyCells = quoteEmpty;
    grid.Options.CSVTrimSpaces = trim;
    const QString path = m_dir.filePath(QStringLiteral("quoting.csv"));
    SaveToCSV(grid, path, false);
    // The expected bytes are the UTF-8 BOM followed by exactly that one line, with nothing after
    // it.
    QCOMPARE(wt::readAll(path), QByteArray("\xEF\xBB\xBF") + line);
}

void TestCsvWriter::append_data() {
    // An empty value means the file is first filled by an export of the same grid.
    QTest::addColumn<QByteArray>("existing"); // "-" for no file
    QTest::addColumn<QList<QStringList>>("before");

    QTest::newRow("missing file is a normal save") << QByteArray("-") << QList<QStringList>{};
    QTest::newRow("after our own export")
        << QByteArray() << wt::ExpectedRows(true, false); // filled by a first export
    // The old last line has no line end. Its two fields must stay a row of their own, so the
    // appender has to end that line before writing.
    QTest::newRow("old last line not ended")
        << QByteArray("\xEF\xBB\xBFold,line") << QList<QStringList>{{"old", "line"}};
}

void TestCsvWriter::append() {
    QFETCH(QByteArray, existing);
    QFETCH(QList<QStringList>, before);
    if (!wt::HavePython())
        QSKIP("/usr/bin/python3 is missing");

    auto grid = wt::AwkwardGrid();
    grid->Options.CSVTrimSpaces = false;
    const QString path = m_dir.filePath(QStringLiteral("append.csv"));
    // Removing the file keeps the previous data row's result from being appended to.
    QFile::remove(path);
    if (existing.isEmpty())
        SaveToCSV(*grid, path, false);
    else if (existing != "-")
        wt::WriteAll(path, existing);
    // Appending: the BOM must not be written again, and the exported rows follow whatever was
    // there.
    SaveToCSV(*grid, path, true);

    const QJsonObject r = read(path, u',');
    QVERIFY(!r.isEmpty());
    // Exactly one BOM in the whole file, even after two exports.
    QCOMPARE(r["boms"].toInt(), 1);
    QVERIFY(r["bom"].toBool());
    // Each appended export again brings the title row, so the file after our own export holds the
    // title and rows twice.
    QCOMPARE(wt::ToRows(r["rows"]), before + wt::ExpectedRows(true, false));
}

// Each refused delimiter must throw before the file is created. The message must name its code
// point, and the loop checks the file is still absent after every attempt.
void TestCsvWriter::delimiterThatCannotWork() {
    auto grid = wt::AwkwardGrid();
    const QString path = m_dir.filePath(QStringLiteral("refused.csv"));
    for (const QChar d : {QChar(u'"'), QChar(u'\n'), QChar(u'\r'), QChar(0xD800)}) {
        grid->Options.Delimiter = d;
        try {
            SaveToCSV(*grid, path, false);
            QFAIL("the delimiter was taken");
        } catch (const EVantreelError& e) {
            // Builds the expected code point text, for example the quote 0x22 gives "22", padded
            // to "0022", so the message must contain "U+0022"; 0xD800 gives "U+D800".
            const QString code = QString::number(d.unicode(), 16).toUpper().rightJustified(4, u'0');
            QVERIFY2(e.message().contains("U+" + code), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(path));
    }
}

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
