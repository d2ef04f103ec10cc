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

// Display columns of one code point by a plain table of the wide characters the fixtures
// hold (CJK, fullwidth forms, emoji), kept apart from the program's own table.
int testWidth(char32_t cp) {
    if (cp >= 0x0300 && cp <= 0x036F)
        return 0;
    const bool wide = (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0x1F300 && cp <= 0x1F64F);
    return wide ? 2 : 1;
}

// The code-unit index in the line at which display column `column` begins; -1 when a wide
// character covers it.
qsizetype unitAt(const QString& line, qsizetype column) {
    qsizetype at = 0;
    qsizetype width = 0;
    while (width < column && at < line.size()) {
        const bool pair = line[at].isHighSurrogate() && at + 1 < line.size();
        width +=
            testWidth(pair ? QChar::surrogateToUcs4(line[at], line[at + 1]) : line[at].unicode());
        at += pair ? 2 : 1;
    }
    return width == column ? at : (width < column ? line.size() + (column - width) : -1);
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
    void asciiLinesUpByDisplayWidth();
    void fixedPositions_data();
    void fixedPositions();
    void fixedRefusesPositionsOutOfOrder_data();
    void fixedRefusesPositionsOutOfOrder();
    void fixedPositionsFromText_data();
    void fixedPositionsFromText();
    void fixedLongFields();

private:
    QTemporaryDir m_dir;
};

void TestTextWriters::asciiColumnsLineUp() {
    auto grid = wt::AwkwardGrid();
    const QString path = m_dir.filePath(QStringLiteral("aligned.txt"));
    SaveToASCII(*grid, path, false);
    const QByteArray bytes = wt::readAll(path);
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
            // Columns start at the same display column on every line; Chinese characters and
            // emoji take two.
            for (int k = 0; k < row.size(); ++k) {
                const QString piece = parts[k].value(l);
                const qsizetype start = unitAt(line, starts[k]);
                QVERIFY2(start >= 0, qPrintable(line));
                QCOMPARE(line.mid(start, piece.size()), piece);
                const qsizetype end =
                    k + 1 < row.size() ? unitAt(line, starts[k + 1]) : line.size();
                const QString gap = line.mid(start + piece.size(),
                                             std::max<qsizetype>(0, end - start - piece.size()));
                QCOMPARE(gap.count(u' '), gap.size());
            }
            // Nothing after the last text of the line: columns are not padded at the end.
            qsizetype lastEnd = 0;
            for (int k = 0; k < row.size(); ++k) {
                if (!parts[k].value(l).isEmpty())
                    lastEnd = unitAt(line, starts[k]) + parts[k].value(l).size();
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
    const QByteArray exported = wt::readAll(fresh);

    const QString path = m_dir.filePath(QStringLiteral("append.txt"));
    QFile::remove(path);
    if (existing != "-")
        wt::WriteAll(path, existing);
    SaveToASCII(*grid, path, true);
    QCOMPARE(wt::readAll(path), (existing == "-" ? QByteArray() : existing) + separator + exported);
}

void TestTextWriters::fixedPositions_data() {
    QTest::addColumn<QList<qint64>>("positions");
    QTest::addColumn<bool>("title");
    QTest::addColumn<QStringList>("lines");

    // Rows: abcdefg | xy | tail, then a text ending in an emoji (one character, two code
    // units), then line breaks. Widths count characters, so the emoji fits in the fifth place.
    QTest::newRow("cut and padded")
        << QList<qint64>{0, 5, 9} << false
        << QStringList{"abcdexy  tail", QString::fromUtf8("中文字符😀b   "), "l1 l2m1 mn"};
    QTest::newRow("with the title row")
        << QList<qint64>{0, 5, 9} << true
        << QStringList{"A    B   C", "abcdexy  tail", QString::fromUtf8("中文字符😀b   "),
                       "l1 l2m1 mn"};
    QTest::newRow("first column indented")
        << QList<qint64>{2, 9, 10} << false
        << QStringList{"  abcdefgxtail", QString::fromUtf8("  中文字符😀  b"), "  l1 l2  mn"};
    QTest::newRow("emoji cut after the fourth character")
        << QList<qint64>{0, 4, 5} << false
        << QStringList{"abcdxtail", QString::fromUtf8("中文字符b"), "l1 lmn"};
    QTest::newRow("equal starts give an empty field")
        << QList<qint64>{0, 0, 3} << false << QStringList{"xy tail", "b  ", "m1 n"};
    QTest::newRow("too few positions")
        << QList<qint64>{4} << false << QStringList{"    tail", "    ", "    n"};
    QTest::newRow("no positions") << QList<qint64>{} << false << QStringList{"tail", "", "n"};
}

void TestTextWriters::fixedPositions() {
    QFETCH(QList<qint64>, positions);
    QFETCH(bool, title);
    QFETCH(QStringList, lines);

    auto grid = smallGrid({{"abcdefg", "xy", "tail"},
                           {QString::fromUtf8("中文字符😀"), "b", ""},
                           {"l1\r\nl2", "m1\nm2", "n"}});
    grid->Options.SaveFixedCells = title;
    const QString path = m_dir.filePath(QStringLiteral("fixed.txt"));
    wt::WriteAll(path, "an older and much longer file that is replaced as a whole");
    SaveToFixed(*grid, path, positions);
    QCOMPARE(QString::fromUtf8(wt::readAll(path)), lines.join(QStringLiteral("\r\n")) + "\r\n");
}

void TestTextWriters::fixedRefusesPositionsOutOfOrder_data() {
    QTest::addColumn<QList<qint64>>("positions");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative first")
        << QList<qint64>{-3, 2, 4}
        << "The start position -3 of the column \"A\" is negative. Nothing was exported.";
    QTest::newRow("negative later")
        << QList<qint64>{0, 2, -1} << "The start position -1 of the column \"C\" is negative.";
    QTest::newRow("before the previous one")
        << QList<qint64>{0, 5, 4}
        << "The start position 4 of the column \"C\" is smaller than 5, the start position of "
           "the column \"B\" before it.";
}

// A column squeezed to nothing by a start before the previous one would vanish from the file
// without a word; the export stops instead and the old file stays.
void TestTextWriters::fixedRefusesPositionsOutOfOrder() {
    QFETCH(QList<qint64>, positions);
    QFETCH(QString, message);
    auto grid = smallGrid({{"abc", "def", "ghi"}});
    const QString path = m_dir.filePath(QStringLiteral("refused.txt"));
    wt::WriteAll(path, "the previous export");
    try {
        SaveToFixed(*grid, path, positions);
        QFAIL("the export went through");
    } catch (const EVantreelError& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    QCOMPARE(wt::readAll(path), QByteArray("the previous export"));
}

void TestTextWriters::fixedPositionsFromText_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("positions"); // when accepted
    QTest::addColumn<QString>("message");         // when refused
    const QList<qint64> none;
    QTest::newRow("defaults") << QStringList{"0", "10", "14"} << QList<qint64>{0, 10, 14}
                              << QString();
    QTest::newRow("blanks around, equal neighbours")
        << QStringList{" 0", "7 ", "7"} << QList<qint64>{0, 7, 7} << QString();
    QTest::newRow("beyond 16 and 32 bits") << QStringList{"0", "70000", "3000000000"}
                                           << QList<qint64>{0, 70000, 3000000000} << QString();
    QTest::newRow("letters") << QStringList{"0", "abc", "14"} << none
                             << "The start position \"abc\" of the column \"Message text\" is "
                                "not a whole number. Nothing was exported.";
    QTest::newRow("empty") << QStringList{"0", "10", ""} << none
                           << "The start position \"\" of the column \"ID\" is not a whole "
                              "number.";
    QTest::newRow("fraction") << QStringList{"1.5", "10", "14"} << none
                              << "The start position \"1.5\" of the column \"T\" is not a whole "
                                 "number.";
    QTest::newRow("negative") << QStringList{"-2", "10", "14"} << none
                              << "The start position -2 of the column \"T\" is negative.";
    QTest::newRow("smaller than the one before")
        << QStringList{"0", "10", "9"} << none
        << "The start position 9 of the column \"ID\" is smaller than 10, the start position "
           "of the column \"Message text\" before it.";
}

void TestTextWriters::fixedPositionsFromText() {
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, positions);
    QFETCH(QString, message);
    const QStringList titles{"T", "Message text", "ID"};
    try {
        QCOMPARE(FixedPositionsFromText(titles, texts), positions);
        QVERIFY2(message.isEmpty(), "accepted");
    } catch (const EVantreelError& e) {
        QVERIFY2(!message.isEmpty() && e.message().startsWith(message), qPrintable(e.message()));
    }
}

// Start positions beyond 65,535 are what a long message gives by itself.
void TestTextWriters::fixedLongFields() {
    const QString longText(70000, u'x');
    auto grid = smallGrid({{longText, "b", "c"}});
    const QString path = m_dir.filePath(QStringLiteral("long.txt"));
    SaveToFixed(*grid, path, {0, 70000, 70003});
    QCOMPARE(QString::fromUtf8(wt::readAll(path)),
             "A" + QString(69999, u' ') + "B  C\r\n" + longText + "b  c\r\n");
}

// Wide characters take two columns, combining marks none, so the columns of a Chinese or
// accented report line up in a fixed-pitch font.
void TestTextWriters::asciiLinesUpByDisplayWidth() {
    // Cell texts of a width in display columns different from their length in code units.
    auto grid = smallGrid({{QString::fromUtf8("中文"), "x", "end"},
                           {QString::fromUtf8("e\u0301te\u0301"), QString::fromUtf8("ＡＢ"), "end"},
                           {QString::fromUtf8("😀"), QString::fromUtf8("ｱｲｳｴ"), "end"},
                           {"abcd", "y", "end"}});
    const QString path = m_dir.filePath(QStringLiteral("wide.txt"));
    SaveToASCII(*grid, path, false);
    // Column A is 4 columns wide (中文, abcd), B 4 (ＡＢ, ｱｲｳｴ).
    const QStringList expected{
        "A    B    C",
        QString::fromUtf8("中文 x    end"),
        QString::fromUtf8("e\u0301te\u0301  ＡＢ end"),
        QString::fromUtf8("😀   ｱｲｳｴ end"),
        "abcd y    end",
    };
    QCOMPARE(QString::fromUtf8(wt::readAll(path)), expected.join(QStringLiteral("\r\n")) + "\r\n");
}

QTEST_GUILESS_MAIN(TestTextWriters)
#include "tst_textwriters.moc"
