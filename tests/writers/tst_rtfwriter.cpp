// RTF export: its text read back through unrtf, its formatting switched by the options, and
// the overwrite rule.

#include "platform/base/Errors.h"
#include "platform/writers/GridRTFIO.h"
#include "support_writers.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Control characters other than blanks carry nothing in a document and are left out.
QString printable(QString s) {
    // Tab, LF, CR and the other whitespace controls count as blanks and stay, so they still
    // separate words.
    s.removeIf([](QChar c) { return c.unicode() < 0x20 && !c.isSpace(); });
    return s;
}

// Whether every word of the cells turns up in the text, in the order of the cells. unrtf
// renders tables loosely (tabs, breaks, sometimes a cell's first characters before its
// separator), so words in order is what can be relied on.
bool wordsInOrder(const QString& text, const QList<QStringList>& rows, QString* missing) {
    // Splits each cell into words and searches for each one from where the previous one ended. For
    // example, the cells "a b" and "c" need "a", then "b" after it, then "c" after that. The first
    // word not found is reported through missing. A word may also match inside a longer one.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    qsizetype pos = 0;
    for (const QStringList& row : rows) {
        for (const QString& cell : row) {
            for (const QString& word : printable(cell).split(blanks, Qt::SkipEmptyParts)) {
                const qsizetype at = text.indexOf(word, pos);
                if (at < 0) {
                    *missing = word;
                    return false;
                }
                pos = at + word.size();
            }
        }
    }
    return true;
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textReadBackByUnrtf_data();
    void textReadBackByUnrtf();
    void selectedCellsOnly();
    void formattingFollowsTheOptions_data();
    void formattingFollowsTheOptions();
    void simpleHtml_data();
    void simpleHtml();
    void overwriteMode();
    void noGrid();
    void noColumnNoRow_data();
    void noColumnNoRow();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The returned exporter keeps a pointer to the grid, so the grid must outlive it. Starting at
    // row and column 0 exports everything. Overwriting is always allowed, so a file name can be
    // reused across data rows.
    TAdvGridRTFIO exporter(const StringGrid& grid) const {
        TAdvGridRTFIO rtf;
        rtf.AdvStringGrid = &grid;
        rtf.GridStartRow = 0;
        rtf.GridStartCol = 0;
        rtf.ExportOverwrite = omAlways;
        return rtf;
    }
    QTemporaryDir m_dir;
};

void TestRtfWriter::textReadBackByUnrtf_data() {
    QTest::addColumn<bool>("hiddenColumns");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startCol");

    QTest::newRow("title row, shown columns") << false << 0 << 0;
    QTest::newRow("hidden columns too") << true << 0 << 0;
    QTest::newRow("from row 1: no title") << false << 1 << 0;
    QTest::newRow("from column 1") << false << 0 << 1;
    QTest::newRow("component defaults 1, 1") << false << 1 << 1;
}

void TestRtfWriter::textReadBackByUnrtf() {
    QFETCH(bool, hiddenColumns);
    QFETCH(int, startRow);
    QFETCH(int, startCol);
    if (!wt::HaveUnrtf())
        QSKIP("unrtf is missing");

    auto grid = wt::AwkwardGrid();
    TAdvGridRTFIO rtf = exporter(*grid);
    rtf.Options.ExportHiddenColumns = hiddenColumns;
    rtf.GridStartRow = startRow;
    rtf.GridStartCol = startCol;
    const QString file = path(QStringLiteral("text.rtf"));
    QVERIFY(rtf.ExportRTF(file));

    QString error;
    const QString text = wt::UnrtfText(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Hidden-column removal uses the grid index and must happen before the column shift. For
    // example, with startCol 1, removing index 2 first keeps columns 1, 3, 4 and so on; shifting
    // first would drop column 3 instead.
    QList<QStringList> rows = wt::ExpectedRows(startRow == 0, true);
    for (QStringList& row : rows) {
        if (!hiddenColumns)
            row.removeAt(wt::AwkwardHiddenColumn);
        row = row.mid(startCol);
    }
    QString missing;
    QVERIFY2(wordsInOrder(text, rows, &missing), qPrintable(missing + " in:\n" + text));
    QVERIFY(!text.contains(QStringLiteral("FILTERED")));
    // Code units above 0x7FFF go out as negative numbers: the emoji's surrogate pair.
    QVERIFY(wt::readAll(file).contains("\\u-10179\\'3f\\u-8704\\'3f"));
    // The hidden column's text appears only when hidden columns are exported.
    QCOMPARE(text.contains(QStringLiteral("hidden 1")), hiddenColumns);
    // LogNo appears only when both the title row and column 0 are exported, while Message needs
    // only the title row.
    QCOMPARE(text.contains(QStringLiteral("LogNo")), startRow == 0 && startCol == 0);
    QCOMPARE(text.contains(QStringLiteral("Message")), startRow == 0);
}

void TestRtfWriter::selectedCellsOnly() {
    if (!wt::HaveUnrtf())
        QSKIP("unrtf is missing");
    auto grid = wt::AwkwardGrid();
    TAdvGridRTFIO rtf = exporter(*grid);
    rtf.Options.ExportSelectedCells = true;
    // A block of two columns over the rows 2 and 4, and one more cell in row 4.
    rtf.IsSelected = [](int col, int row) {
        return ((col == colSubobject || col == colUser) && (row == 2 || row == 4)) ||
               (col == colMessageNo && row == 4);
    };
    const QString file = path(QStringLiteral("selected.rtf"));
    QVERIFY(rtf.ExportRTF(file));
    QString error;
    const QString text = wt::UnrtfText(file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QList<QStringList> rows = wt::AwkwardRows();
    QString missing;
    QVERIFY2(wordsInOrder(text,
                          {{rows[2][colSubobject], rows[2][colUser]},
                           {rows[4][colSubobject], rows[4][colMessageNo]}},
                          &missing),
             qPrintable(missing + " in:\n" + text));
    // These texts belong to cells outside the selection and must not appear anywhere.
    for (const char* absent : {"LogNo", "a,b", "line1", "say", "Zaż"})
        QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
    // Three columns of the selection, two rows.
    const QByteArray rtfBytes = wt::readAll(file);
    QCOMPARE(rtfBytes.count("\\row"), 2);
    // The lookahead skips the \cellx width keywords, so only cell ends are counted: 2 rows times 3
    // columns gives 6, with no title row.
    static const QRegularExpression cellEnd(QStringLiteral("\\\\cell(?!x)"));
    QCOMPARE(QString::fromLatin1(rtfBytes).count(cellEnd), 6);
}

void TestRtfWriter::formattingFollowsTheOptions_data() {
    QTest::addColumn<bool>("borders");
    QTest::addColumn<bool>("cellProperties");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("wordFeatures");

    QTest::newRow("dialog defaults") << true << true << false << true;
    QTest::newRow("everything off") << false << false << false << false;
    QTest::newRow("background only") << false << false << true << false;
    QTest::newRow("everything on") << true << true << true << true;
}

void TestRtfWriter::formattingFollowsTheOptions() {
    QFETCH(bool, borders);
    QFETCH(bool, cellProperties);
    QFETCH(bool, background);
    QFETCH(bool, wordFeatures);

    auto grid = wt::AwkwardGrid();
    TAdvGridRTFIO rtf = exporter(*grid);
    rtf.Options.ExportBorders = borders;
    rtf.Options.ExportCellProperties = cellProperties;
    rtf.Options.ExportBackGround = background;
    rtf.Options.ExportMsWordFeatures = wordFeatures;
    const QString file = path(QStringLiteral("format.rtf"));
    QVERIFY(rtf.ExportRTF(file));
    const QByteArray rtfBytes = wt::readAll(file);

    QVERIFY(rtfBytes.startsWith("{\\rtf1"));
    QCOMPARE(rtfBytes.count("\\row"), 4); // title and the three shown data rows
    // Top cell borders mark that borders were exported.
    QCOMPARE(rtfBytes.contains("\\clbrdrt\\brdrs"), borders);
    QCOMPARE(rtfBytes.contains("\\qr"), cellProperties);                // the Ms column
    QCOMPARE(rtfBytes.contains("\\qc"), cellProperties);                // the type column
    QCOMPARE(rtfBytes.contains("\\cf"), cellProperties);                // type font colours
    QCOMPARE(rtfBytes.contains("\\clcbpat"), background);               // type backgrounds
    QCOMPARE(rtfBytes.contains("\\red255\\green0\\blue0"), background); // the E background
    // Only the title row repeats on each page; every row stays whole.
    QCOMPARE(rtfBytes.count("\\trhdr"), wordFeatures ? 1 : 0);
    // Every one of the four exported rows is kept whole on its page.
    QCOMPARE(rtfBytes.count("\\trkeep"), wordFeatures ? 4 : 0);
    if (wordFeatures)
        QVERIFY(rtfBytes.indexOf("\\trhdr") < rtfBytes.indexOf("LogNo"));
    if (cellProperties) {
        // The E cell: its font colour (white, from the colour table) and bold.
        const QRegularExpression typeCell(QStringLiteral("\\\\qc\\{\\\\cf(\\d+)\\\\b E\\}"));
        const auto m = typeCell.match(QString::fromLatin1(rtfBytes));
        QVERIFY(m.hasMatch());
        const QByteArray table = rtfBytes.mid(rtfBytes.indexOf("{\\colortbl;"));
        const QList<QByteArray> entries = table.left(table.indexOf('}')).split(';');
        QCOMPARE(entries.value(m.captured(1).toInt()), QByteArray("\\red255\\green255\\blue255"));
    }
}

void TestRtfWriter::simpleHtml_data() {
    QTest::addColumn<bool>("convert");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");       // as unrtf reads it, blanks folded
    QTest::addColumn<QByteArray>("keyword"); // expected in the RTF, or empty

    const QString html = QStringLiteral("<b>bold</b> &amp; <x>gone</x> <I>it</I><br>next");
    // Known tags become RTF formatting while the unknown <x> is dropped but its text kept, &amp;
    // is decoded, and <br> becomes a break that folding turns into a blank.
    QTest::newRow("converted") << true << html << "bold & gone it next" << QByteArray("\\b ");
    QTest::newRow("italic") << true << html << "bold & gone it next" << QByteArray("\\i ");
    // Without conversion, the cell's tags and entities reach the document as plain text.
    QTest::newRow("as it stands") << false << html << html << QByteArray();
    QTest::newRow("a mere mention of tags")
        << true << QStringLiteral("value <abc> & <def>") << "value <abc> & <def>" << QByteArray();
    QTest::newRow("entities quoted") << true << QStringLiteral("<u>&quot;q&quot; &lt;x&gt;</u>")
                                     << "\"q\" <x>" << QByteArray("\\ul ");
}

void TestRtfWriter::simpleHtml() {
    QFETCH(bool, convert);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(QByteArray, keyword);
    if (!wt::HaveUnrtf())
        QSKIP("unrtf is missing");

    // A one-column grid whose export starts at row 1, so only the HTML cell is written and the
    // title stays out.
    StringGrid grid(1);
    grid.SetRowCount(2);
    grid.SetCells(0, 0, QStringLiteral("Title"));
    grid.SetCells(0, 1, cell);
    grid.SetFixedRows(1);
    TAdvGridRTFIO rtf = exporter(grid);
    rtf.GridStartRow = 1;
    rtf.Options.ConvertHTML = convert;
    rtf.Options.ExportCellProperties = false; // so \b can only come from the cell's tags
    const QString file = path(QStringLiteral("html.rtf"));
    QVERIFY(rtf.ExportRTF(file));
    const QByteArray rtfBytes = wt::readAll(file);

    QString error;
    // simplified() folds runs of whitespace, so the break from <br> and unrtf's table spacing
    // compare as single blanks.
    const QString read = wt::UnrtfText(file, &error).simplified();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(read, text);
    // Without an expected keyword, neither bold nor italic may appear anywhere in the RTF.
    if (keyword.isEmpty()) {
        QVERIFY(!rtfBytes.contains("\\b "));
        QVERIFY(!rtfBytes.contains("\\i "));
    } else {
        QVERIFY(rtfBytes.contains(keyword));
    }
}

void TestRtfWriter::overwriteMode() {
    auto grid = wt::AwkwardGrid();
    TAdvGridRTFIO rtf = exporter(*grid);
    const QString file = path(QStringLiteral("exists.rtf"));
    wt::WriteAll(file, "old");

    // With omNever, an existing file is refused: ExportRTF returns false and the old content
    // stays.
    rtf.ExportOverwrite = omNever;
    QVERIFY(!rtf.ExportRTF(file));
    QCOMPARE(wt::readAll(file), QByteArray("old"));

    const QString fresh = path(QStringLiteral("fresh.rtf"));
    // The same exporter still writes a file that does not exist yet.
    QVERIFY(rtf.ExportRTF(fresh));
    QVERIFY(wt::readAll(fresh).startsWith("{\\rtf1"));

    rtf.ExportOverwrite = omAlways;
    QVERIFY(rtf.ExportRTF(file));
    QVERIFY(wt::readAll(file).startsWith("{\\rtf1"));
}

void TestRtfWriter::noGrid() {
    TAdvGridRTFIO rtf;
    // Without a grid, the export throws and must not leave a file behind.
    QVERIFY_THROWS_EXCEPTION(EVantreelError, rtf.ExportRTF(path(QStringLiteral("none.rtf"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("none.rtf"))));
}

void TestRtfWriter::noColumnNoRow_data() {
    QTest::addColumn<bool>("hideAll");
    QTest::addColumn<int>("startCol");
    QTest::newRow("every column hidden") << true << 0;
    // ColumnCount is one past the last column index, so no column is left to export.
    QTest::newRow("start column past the last") << false << int(ColumnCount);
}

void TestRtfWriter::noColumnNoRow() {
    QFETCH(bool, hideAll);
    QFETCH(int, startCol);

    auto grid = wt::AwkwardGrid();
    if (hideAll) {
        // Hiding every column leaves rows with nothing in them.
        for (int c = 0; c < ColumnCount; ++c)
            grid->HideColumn(c);
    }
    TAdvGridRTFIO rtf = exporter(*grid);
    rtf.GridStartCol = startCol;
    const QString file = path(QStringLiteral("nocolumn.rtf"));
    QVERIFY(rtf.ExportRTF(file));
    const QByteArray rtfBytes = wt::readAll(file);

    // A table row must hold at least one cell: with nothing to put in one, the document has no
    // table at all rather than rows that readers may reject.
    QVERIFY(rtfBytes.startsWith("{\\rtf1"));
    // The document must still be complete: it opens with the RTF header and ends with its closing
    // brace.
    QVERIFY(rtfBytes.trimmed().endsWith('}'));
    QVERIFY2(!rtfBytes.contains("\\trowd"), rtfBytes.constData());
    QVERIFY2(!rtfBytes.contains("\\row"), rtfBytes.constData());
}

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
