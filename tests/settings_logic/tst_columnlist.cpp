// The column manager's list lines and how a confirmed column table reaches the grid, without
// a window.

#include "platform/grid/StringGrid.h"
#include "settings/logic/ColumnList.h"

#include <QtTest>

namespace {

// Builds the baseline table every test starts from: one entry per column with the default title,
// field description and alignment, while all other fields keep their default-constructed values.
tyColums defaultTable() {
    tyColums columns(ColumnCount);
    for (int i = 0; i < ColumnCount; ++i) {
        columns[i].Title = DefaultColumnTitle(i);
        columns[i].FieldDescr = DefaultFieldDescr(i);
        columns[i].HAlign = DefaultColumnAlignment(i);
    }
    return columns;
}

// A list line spelt out: title, filling blanks, then the fixed tail.
QString line(const QString& title, int blanks, const QString& mark) {
    // The fixed tail is always ten characters, so a line's length is the title length plus blanks
    // plus ten; for example "Log number" with 2 blanks gives 10 + 2 + 10 = 22.
    return title + QString(blanks, u' ') + QStringLiteral("   |") + mark + QStringLiteral("|");
}

} // namespace

class TestColumnList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The longest default title has 12 characters, so each title is padded to 12 and every line is
    // 12 + 10 = 22 characters long.
    void defaultTableLines() {
        const QStringList expected{
            QStringLiteral("Log number     |  C  |"), QStringLiteral("External ID    |L    |"),
            QStringLiteral("Object         |L    |"), QStringLiteral("Subobject      |L    |"),
            QStringLiteral("Date           |  C  |"), QStringLiteral("Time           |  C  |"),
            QStringLiteral("User           |L    |"), QStringLiteral("Ms             |    R|"),
            QStringLiteral("T              |  C  |"), QStringLiteral("Message Text   |L    |"),
            QStringLiteral("ID             |L    |"), QStringLiteral("No.            |  C  |"),
        };
        const QStringList lines = ColumnItemTexts(defaultTable());
        QCOMPARE(lines, expected);
        for (const QString& line : lines)
            QCOMPARE(line.size(), 22);
        // Column 0: the title, two blanks, "   |", the centre mark and "|".
        QCOMPARE(lines[0],
                 QStringLiteral("Log number") + QString(2, u' ') + QStringLiteral("   |  C  |"));
        // "Ms" has only 2 characters, so it needs 10 blanks to reach the shared width of 12.
        QCOMPARE(lines[7], QStringLiteral("Ms") + QString(10, u' ') + QStringLiteral("   |    R|"));
    }

    void titlesSetTheWidth_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("lineLength");
        QTest::addColumn<QString>("lineOfColumn");
        QTest::addColumn<QString>("lineOfColumn0");

        // A 20-character title raises the shared width to 20, so lines grow to 30 and "Log number"
        // needs 10 blanks.
        QTest::newRow("one longer title widens every line")
            << 2 << QStringLiteral("Business object name") << 30
            << line(QStringLiteral("Business object name"), 0, QStringLiteral("L    "))
            << line(QStringLiteral("Log number"), 10, QStringLiteral("  C  "));
        // Emptying column 5 leaves the longest title at 12, so the width stays 22 and the empty
        // title becomes 12 blanks.
        QTest::newRow("empty title is all blanks")
            << 5 << QString() << 22 << line(QString(), 12, QStringLiteral("  C  "))
            << line(QStringLiteral("Log number"), 2, QStringLiteral("  C  "));
        // Leading and trailing blanks are not trimmed: the 14-character title sets the width to
        // 14, giving 24.
        QTest::newRow("blanks around a title count")
            << 6 << QStringLiteral("  User name   ") << 24
            << line(QStringLiteral("  User name   "), 0, QStringLiteral("L    "))
            << line(QStringLiteral("Log number"), 4, QStringLiteral("  C  "));
        // Column 9 holds the only 12-character title; replacing it with "Text" leaves an
        // 11-character title as the longest, so lines shrink to 21.
        QTest::newRow("shorter longest title narrows every line")
            << 9 << QStringLiteral("Text") << 21
            << line(QStringLiteral("Text"), 7, QStringLiteral("L    "))
            << line(QStringLiteral("Log number"), 1, QStringLiteral("  C  "));
    }

    void titlesSetTheWidth() {
        QFETCH(int, column);
        QFETCH(QString, title);
        QFETCH(int, lineLength);
        QFETCH(QString, lineOfColumn);
        QFETCH(QString, lineOfColumn0);
        tyColums columns = defaultTable();
        columns[column].Title = title;
        const QStringList lines = ColumnItemTexts(columns);
        QCOMPARE(lines.size(), ColumnCount);
        for (const QString& line : lines) {
            QCOMPARE(line.size(), lineLength);
            // The bars sit in the same place on every line.
            QCOMPARE(line.indexOf(u'|'), lineLength - 7);
            QVERIFY(line.endsWith(u'|'));
        }
        QCOMPARE(lines[column], lineOfColumn);
        QCOMPARE(lines[0], lineOfColumn0);
    }

    // With every title empty the width is 0, so each line is only the ten-character tail.
    void allTitlesEmpty() {
        tyColums columns = defaultTable();
        for (tyColum& c : columns)
            c.Title.clear();
        const QStringList lines = ColumnItemTexts(columns);
        QCOMPARE(lines[0], QStringLiteral("   |  C  |"));
        QCOMPARE(lines[7], QStringLiteral("   |    R|"));
        QCOMPARE(lines[9], QStringLiteral("   |L    |"));
    }

    void indicators_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("mark");
        QTest::newRow("left") << int(taLeftJustify) << QStringLiteral("L    ");
        QTest::newRow("right") << int(taRightJustify) << QStringLiteral("    R");
        QTest::newRow("centre") << int(taCenter) << QStringLiteral("  C  ");
    }

    void indicators() {
        QFETCH(int, align);
        QFETCH(QString, mark);
        // The alignment travels through the data table as an int and is cast back here.
        QCOMPARE(AlignmentIndicator(static_cast<TAlignment>(align)), mark);
        tyColum column;
        column.Title = QStringLiteral("Ab");
        column.HAlign = static_cast<TAlignment>(align);
        // The width 4 pads "Ab" with two blanks, and the three-blank separator follows.
        QCOMPARE(ColumnItemText(column, 4), QStringLiteral("Ab     |") + mark + u'|');
        // A title longer than the width is kept whole.
        QCOMPARE(ColumnItemText(column, 1), QStringLiteral("Ab   |") + mark + u'|');
    }

    // hiddenBefore is the grid's state before applying; hiddenAfter lists the columns marked
    // Hidden in the table, so every other column, including one hidden before, must end up
    // visible.
    void applyShowsTitlesAndHidesLastFirst_data() {
        QTest::addColumn<QList<int>>("hiddenBefore");
        QTest::addColumn<QList<int>>("hiddenAfter");
        QTest::newRow("two columns hidden") << QList<int>{} << QList<int>{3, 6};
        QTest::newRow("earlier hidden columns shown again")
            << QList<int>{1, 3, 11} << QList<int>{3};
        QTest::newRow("first and last") << QList<int>{5} << QList<int>{0, 11};
        QTest::newRow("nothing hidden") << QList<int>{0, 9} << QList<int>{};
    }

    void applyShowsTitlesAndHidesLastFirst() {
        QFETCH(QList<int>, hiddenBefore);
        QFETCH(QList<int>, hiddenAfter);
        // Row 0 is the fixed header that receives the titles, row 1 holds data that must survive,
        // and row 2 stays empty.
        StringGrid grid;
        grid.SetRowCount(3);
        grid.SetFixedRows(1);
        for (int c = 0; c < ColumnCount; ++c) {
            grid.SetCells(c, 0, DefaultColumnTitle(c));
            grid.SetCells(c, 1, QStringLiteral("data %1").arg(c));
        }
        for (int c : hiddenBefore)
            grid.HideColumn(c);

        tyColums columns = defaultTable();
        for (int c = 0; c < ColumnCount; ++c)
            columns[c].Title = QStringLiteral("T%1").arg(c);
        // An empty title must still be written to the header like any other.
        columns[4].Title.clear();
        for (int c : hiddenAfter)
            columns[c].Hidden = true;

        // A grid whose hidden columns shift the indexes needs every title written while no
        // column to its left is hidden.
        QList<int> written;
        // Only header writes are recorded; at each one, every column to the left of the written
        // one must be visible at that moment.
        connect(&grid, &StringGrid::cellChanged, this, [&](int col, int row) {
            if (row != 0)
                return;
            written.append(col);
            for (int c = 0; c < col; ++c)
                QVERIFY2(!grid.IsHiddenColumn(c), qPrintable(QStringLiteral("column %1").arg(c)));
        });

        ApplyColumnsToGrid(grid, columns);

        // Exactly one header write per column, so no title is skipped or written twice.
        QCOMPARE(written.size(), ColumnCount);
        for (int c = 0; c < ColumnCount; ++c) {
            QCOMPARE(grid.Cells(c, 0), columns[c].Title);
            QCOMPARE(grid.IsHiddenColumn(c), hiddenAfter.contains(c));
            // Applying columns changes only the header and the visibility, so the data row and the
            // row layout stay as they were.
            QCOMPARE(grid.Cells(c, 1), QStringLiteral("data %1").arg(c));
        }
        QCOMPARE(grid.RowCount(), 3);
        QCOMPARE(grid.FixedRows(), 1);
    }
};

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestColumnList)
#include "tst_columnlist.moc"
