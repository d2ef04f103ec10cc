// Plain-text (aligned columns) and fixed-width export.

#include "platform/base/Errors.h"
#include "platform/writers/GridWriters.h"
#include "support_writers.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList cellLines(const QString& cell) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return cell.split(breaks);
}

// A grid of three columns with a title row and the rows given.
std::unique_ptr<StringGrid> smallGrid(const QList<QStringList>& rows) {
    auto grid = std::make_unique<StringGrid>(3);
    grid->SetRowCount(static_cast<int>(rows.size()) + 1);
    for (int c = 0; c < 3; ++c)
        grid->SetCells(c, 0, QString(QChar(u'A' + c)));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c)
            grid->SetCells(c, r + 1, rows[r][c]);
    }
    grid->SetFixedRows(1);
    return grid;
}

} // namespace

class TestTextWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void asciiColumnsLineUp();
    void asciiAppend_data();
    void asciiAppend();
    void fixedPositions_data();
    void fixedPositions();
    void fixedRefusesAbsurdPositions();

private:
    QTemporaryDir m_dir;
};

void TestTextWriters::asciiColumnsLineUp() {
    auto grid = wt::AwkwardGrid();
    const QString path = m_dir.filePath(QStringLiteral("aligned.txt"));
    SaveToASCII(*grid, path, false);
    const QByteArray bytes = wt::ReadAll(path);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n")); // one kind of line end
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    lines.removeLast();

    // Where each column starts, read off the title line.
    const QList<QStringList> rows = wt::ExpectedRows(true, false);
    QList<qsizetype> starts;
    qsizetype from = 0;
    for (const QString& title : rows[0]) {
        starts << lines[0].indexOf(title, from);
        QVERIFY(starts.back() >= from);
        from = starts.back() + title.size();
    }
    QCOMPARE(starts[0], 0);

    // Every cell line at its column's start, blanks up to the next column, a cell of several
    // lines spread over as many text lines, no padding at the end of a line.
    int at = 0;
    for (const QStringList& row : rows) {
        QList<QStringList> parts;
        qsizetype height = 1;
        for (const QString& cell : row) {
            parts << cellLines(cell);
            height = std::max(height, parts.back().size());
        }
        for (qsizetype l = 0; l < height; ++l, ++at) {
            QVERIFY(at < lines.size());
            const QString& line = lines[at];
            for (int k = 0; k < row.size(); ++k) {
                const QString piece = parts[k].value(l);
                QCOMPARE(line.mid(starts[k], piece.size()), piece);
                const qsizetype end = k + 1 < row.size() ? starts[k + 1] : line.size();
                const QString gap =
                    line.mid(starts[k] + piece.size(),
                             std::max<qsizetype>(0, end - starts[k] - piece.size()));

                QCOMPARE(gap.count(u' '), gap.size());
            }
            // Nothing after the last text of the line: columns are not padded at the end.
            qsizetype lastEnd = 0;
            for (int k = 0; k < row.size(); ++k) {
                if (!parts[k].value(l).isEmpty())
                    lastEnd = starts[k] + parts[k].value(l).size();
            }
            QCOMPARE(line.size(), lastEnd);
        }
    }
    QCOMPARE(at, lines.size());
}

void TestTextWriters::asciiAppend_data() {
    QTest::addColumn<QByteArray>("existing"); // "-": no file
    QTest::addColumn<QByteArray>("separator");
    QTest::newRow("missing file") << QByteArray("-") << QByteArray();
    QTest::newRow("ended last line") << QByteArray("old text\r\n") << QByteArray();
    QTest::newRow("unended last line") << QByteArray("old text") << QByteArray("\r\n");
}

void TestTextWriters::asciiAppend() {
    QFETCH(QByteArray, existing);
    QFETCH(QByteArray, separator);
    auto grid = wt::AwkwardGrid();
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.txt"));
    SaveToASCII(*grid, fresh, false);
    const QByteArray exported = wt::ReadAll(fresh);

    const QString path = m_dir.filePath(QStringLiteral("append.txt"));
    QFile::remove(path);
    if (existing != "-")
        wt::WriteAll(path, existing);
    SaveToASCII(*grid, path, true);
    QCOMPARE(wt::ReadAll(path), (existing == "-" ? QByteArray() : existing) + separator + exported);
}

void TestTextWriters::fixedPositions_data() {
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<bool>("title");
    QTest::addColumn<QStringList>("lines");

    // Rows: abcdefg | xy | tail, then a pair-ending text, then line breaks.
    QTest::newRow("cut and padded")
        << QList<int>{0, 5, 9} << false
        << QStringList{"abcdexy  tail", QString::fromUtf8("中文字符 b   "), "l1 l2m1 mn"};
    QTest::newRow("with the title row")
        << QList<int>{0, 5, 9} << true
        << QStringList{"A    B   C", "abcdexy  tail", QString::fromUtf8("中文字符 b   "),
                       "l1 l2m1 mn"};
    QTest::newRow("first column indented")
        << QList<int>{2, 9, 10} << false
        << QStringList{"  abcdefgxtail", QString::fromUtf8("  中文字符😀 b"), "  l1 l2  mn"};
    QTest::newRow("negative and backwards clamped")
        << QList<int>{-3, 2, 1} << false << QStringList{"abtail", QString::fromUtf8("中文"), "l1n"};
    QTest::newRow("too few positions")
        << QList<int>{4} << false << QStringList{"    tail", "    ", "    n"};
    QTest::newRow("no positions") << QList<int>{} << false << QStringList{"tail", "", "n"};
}

void TestTextWriters::fixedPositions() {
    QFETCH(QList<int>, positions);
    QFETCH(bool, title);
    QFETCH(QStringList, lines);

    auto grid = smallGrid({{"abcdefg", "xy", "tail"},
                           {QString::fromUtf8("中文字符😀"), "b", ""},
                           {"l1\r\nl2", "m1\nm2", "n"}});
    grid->Options.SaveFixedCells = title;
    const QString path = m_dir.filePath(QStringLiteral("fixed.txt"));
    wt::WriteAll(path, "an older and much longer file that is replaced as a whole");
    SaveToFixed(*grid, path, positions);
    QCOMPARE(QString::fromUtf8(wt::ReadAll(path)), lines.join(QStringLiteral("\r\n")) + "\r\n");
}

void TestTextWriters::fixedRefusesAbsurdPositions() {
    auto grid = smallGrid({{"a", "b", "c"}});
    const QString path = m_dir.filePath(QStringLiteral("absurd.txt"));
    QVERIFY_THROWS_EXCEPTION(EVantreelError, SaveToFixed(*grid, path, {0, 2000000000, 5}));
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestTextWriters)
#include "tst_textwriters.moc"
