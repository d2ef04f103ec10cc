// The grid's data side: storage, typed cells, comments, fixed rows, filter and update lock.

#include "platform/base/Regional.h"
#include "platform/grid/StringGrid.h"

#include <QSignalSpy>
#include <QtTest>

#include <vector>

class TestStringGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    }

    void cellsKeepTheirTexts() {
        StringGrid g;
        QCOMPARE(g.RowCount(), 1);
        QCOMPARE(g.ColCount(), 12);
        g.SetRowCount(4);
        // Equal texts in a column share storage; changing one must not change the other.
        g.SetCells(0, 1, QStringLiteral("same"));
        g.SetCells(0, 2, QStringLiteral("same"));
        g.SetCells(0, 3, QStringLiteral("other"));
        g.SetCells(0, 2, QStringLiteral("changed"));
        QCOMPARE(g.Cells(0, 1), QStringLiteral("same"));
        QCOMPARE(g.Cells(0, 2), QStringLiteral("changed"));
        QCOMPARE(g.Cells(0, 3), QStringLiteral("other"));
        // Out of range reads are empty, writes are ignored.
        QCOMPARE(g.Cells(12, 1), QString());
        QCOMPARE(g.Cells(0, 4), QString());
        g.SetCells(-1, 0, QStringLiteral("x"));
        g.SetCells(0, 9, QStringLiteral("x"));
        QCOMPARE(g.RowCount(), 4);
    }

    void manyRowsAndLongTexts() {
        // Texts that cross the arena's block boundaries and one larger than a block.
        StringGrid g(2);
        const int rows = 20000;
        g.SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            g.SetCells(1, r, QString(100 + r % 50, QChar(u'a' + r % 26)));
        const QString huge(3 * 1024 * 1024 + 7, QLatin1Char('z'));
        g.SetCells(0, 5, huge);
        for (int r = 0; r < rows; r += 997)
            QCOMPARE(g.Cells(1, r), QString(100 + r % 50, QChar(u'a' + r % 26)));
        QCOMPARE(g.Cells(0, 5), huge);
        QCOMPARE(g.CellLength(0, 5), huge.size());
        QCOMPARE(g.Cells(1, rows - 1),
                 QString(100 + (rows - 1) % 50, QChar(u'a' + (rows - 1) % 26)));
    }

    // Cells live in blocks of rows; rows that come and go across their edges keep or lose
    // exactly their own cells.
    void rowsGrowAndShrinkAcrossBlocks() {
        StringGrid g;
        g.SetRowCount(10000);
        const QList<int> rows{1, 4095, 4096, 4097, 8191, 8192, 9999};
        for (int r : rows) {
            g.SetCells(9, r, QStringLiteral("row %1").arg(r));
            g.SetInts(7, r, r);
        }
        for (int r : rows)
            QCOMPARE(g.Cells(9, r), QStringLiteral("row %1").arg(r));
        g.SetRowCount(4097);
        QCOMPARE(g.Cells(9, 4096), QStringLiteral("row 4096"));
        QCOMPARE(g.Cells(9, 4097), QString());
        g.SetRowCount(10000);
        for (int r : {4097, 8191, 8192, 9999}) {
            QCOMPARE(g.Cells(9, r), QString());
            QCOMPARE(g.Kind(7, r), CellKind::Text);
        }
        QCOMPARE(g.Cells(9, 4095), QStringLiteral("row 4095"));
        QCOMPARE(g.Cells(7, 4096), QStringLiteral("4096"));
        g.SetRowCount(2);
        g.SetRowCount(5000);
        QCOMPARE(g.Cells(9, 1), QStringLiteral("row 1"));
        QCOMPARE(g.Cells(9, 4095), QString());
        QCOMPARE(g.Cells(9, 4096), QString());

        // A text equal to the cell above is shared across a block's edge too, and stays
        // separate when one of them changes.
        g.SetCells(0, 4095, QStringLiteral("same"));
        g.SetCells(0, 4096, QStringLiteral("same"));
        g.SetDates(4, 4095, 46329.0);
        g.SetDates(4, 4096, 46329.0);
        g.SetCells(0, 4095, QStringLiteral("changed"));
        g.SetDates(4, 4095, 0.0);
        QCOMPARE(g.Cells(0, 4096), QStringLiteral("same"));
        QCOMPARE(g.Cells(4, 4096), QStringLiteral("03.11.2026"));
        QCOMPARE(g.Cells(4, 4095), QStringLiteral("30.12.1899"));

        g.ClearAll();
        QCOMPARE(g.RowCount(), 5000);
        QCOMPARE(g.Cells(0, 4096), QString());
        QCOMPARE(g.Cells(9, 1), QString());
    }

    void typedCells_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("date") << int(CellKind::Date) << 46329.0 << "03.11.2026";
        QTest::newRow("day zero") << int(CellKind::Date) << 0.0 << "30.12.1899";
        QTest::newRow("time") << int(CellKind::Time) << (14 * 3600 + 5 * 60 + 9) / 86400.0
                              << "14:05:09";
        QTest::newRow("midnight") << int(CellKind::Time) << 0.0 << "00:00:00";
        QTest::newRow("int") << int(CellKind::Int) << 42.0 << "42";
        QTest::newRow("negative int") << int(CellKind::Int) << -2147483648.0 << "-2147483648";
    }

    void typedCells() {
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        StringGrid g;
        g.SetRowCount(3);
        for (int r = 1; r <= 2; ++r) {
            if (kind == int(CellKind::Date))
                g.SetDates(4, r, value);
            else if (kind == int(CellKind::Time))
                g.SetTimes(4, r, value);
            else
                g.SetInts(4, r, static_cast<int>(value));
        }
        for (int r = 1; r <= 2; ++r) {
            QCOMPARE(int(g.Kind(4, r)), kind);
            QCOMPARE(g.Value(4, r), value);
            QCOMPARE(g.Cells(4, r), text);
        }
        g.SetCells(4, 2, QStringLiteral("plain"));
        QCOMPARE(g.Kind(4, 2), CellKind::Text);
        QCOMPARE(g.Value(4, 2), 0.0);
        QCOMPARE(g.Cells(4, 1), text);
    }

    // A long value handed in again as the same string is shared without reading it; whatever
    // happened to that string or to the cell above in between, every cell reads its own text.
    void longTextHandedInAgain() {
        StringGrid g(2);
        g.SetRowCount(12);
        g.BeginUpdate();
        QString value(5000, QLatin1Char('v'));
        g.SetCells(0, 1, value);
        g.SetCells(0, 2, value);
        QCOMPARE(g.Cells(0, 2), value);
        QCOMPARE(g.CellView(0, 2).data(), g.CellView(0, 1).data());

        // The caller changes its string in place: the grid's reference makes it copy first.
        const QString before = value;
        value[0] = QLatin1Char('w');
        g.SetCells(0, 3, value);
        QCOMPARE(g.Cells(0, 2), before);
        QCOMPARE(g.Cells(0, 3), value);

        // The cell above is replaced by another text before the same string comes again.
        g.SetCells(0, 4, value);
        g.SetCells(0, 4, QString(5000, QLatin1Char('x')));
        g.SetCells(0, 5, value);
        QCOMPARE(g.Cells(0, 5), value);
        QCOMPARE(g.Cells(0, 4), QString(5000, QLatin1Char('x')));

        // Characters no QString owns can change behind the grid's back.
        std::vector<char16_t> buffer(300, u'a');
        g.SetCells(0, 6, QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), 300));
        buffer[299] = u'b';
        g.SetCells(0, 7, QString::fromRawData(reinterpret_cast<const QChar*>(buffer.data()), 300));
        QCOMPARE(g.Cells(0, 6), QString(300, QLatin1Char('a')));
        QCOMPARE(g.Cells(0, 7), QString(299, QLatin1Char('a')) + QLatin1Char('b'));

        // An equal text from another string is still shared, by its characters.
        g.SetCells(0, 8, QString(5000, QLatin1Char('y')));
        g.SetCells(0, 9, QString(5000, QLatin1Char('y')));
        QCOMPARE(g.CellView(0, 9).data(), g.CellView(0, 8).data());
        g.EndUpdate();

        // The storage starts again after ClearAll: another text now lies where the string the
        // grid saw before went.
        StringGrid fresh(2);
        fresh.SetRowCount(3);
        fresh.SetCells(0, 1, value);
        fresh.ClearAll();
        const QString other(value.size(), QLatin1Char('o'));
        fresh.SetCells(1, 1, other);
        fresh.SetCells(0, 2, value);
        QCOMPARE(fresh.Cells(1, 1), other);
        QCOMPARE(fresh.Cells(0, 2), value);
    }

    void commentsAndClearAll() {
        StringGrid g;
        g.SetRowCount(3);
        g.SetCells(9, 2, QStringLiteral("text"));
        g.AddComment(9, 2, QStringLiteral("a\nb"));
        QVERIFY(g.HasComment(9, 2));
        QVERIFY(!g.HasComment(9, 1));
        QCOMPARE(g.Comment(9, 2), QStringLiteral("a\nb"));
        g.ClearAll();
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.Cells(9, 2), QString());
        QVERIFY(!g.HasComment(9, 2));
        // Shrinking drops the comments of the rows that go.
        g.AddComment(0, 2, QStringLiteral("c"));
        g.SetRowCount(2);
        g.SetRowCount(3);
        QVERIFY(!g.HasComment(0, 2));
    }

    void fixedRowsNeedAScrollingRow() {
        StringGrid g;
        g.SetFixedRows(1);
        QCOMPARE(g.FixedRows(), 0);
        g.SetRowCount(2);
        g.SetFixedRows(1);
        QCOMPARE(g.FixedRows(), 1);
        g.SetRowCount(1);
        QCOMPARE(g.FixedRows(), 0);
    }

    void filterMapsDisplayRows() {
        StringGrid g;
        g.SetRowCount(6);
        g.SetFixedRows(1);
        QCOMPARE(g.DisplRowCount(), 6);
        g.SetRowFilter({5, 2, 2, 0, 9, 3});
        QVERIFY(g.Filtered());
        // The fixed row always shows; rows out of range or fixed are dropped from the filter.
        QCOMPARE(g.DisplRowCount(), 4);
        QCOMPARE(g.RealRowIndex(0), 0);
        QCOMPARE(g.RealRowIndex(1), 2);
        QCOMPARE(g.RealRowIndex(2), 3);
        QCOMPARE(g.RealRowIndex(3), 5);
        QCOMPARE(g.RealRowIndex(4), -1);
        QCOMPARE(g.DisplRowIndex(4), -1);
        QCOMPARE(g.DisplRowIndex(5), 3);
        g.SetRowCount(4);
        QCOMPARE(g.DisplRowCount(), 3);
        g.ClearRowFilter();
        QCOMPARE(g.DisplRowCount(), 4);
        g.SetRowFilter({});
        QCOMPARE(g.DisplRowCount(), 1);
        g.ClearAll();
        QVERIFY(!g.Filtered());
    }

    void updateLockHoldsBackStructureSignals() {
        StringGrid g;
        QSignalSpy layout(&g, &StringGrid::layoutChanged);
        QSignalSpy cells(&g, &StringGrid::cellChanged);
        QSignalSpy lock(&g, &StringGrid::updateLockChanged);
        g.BeginUpdate();
        g.BeginUpdate();
        g.SetRowCount(10);
        g.SetCells(1, 1, QStringLiteral("x"));
        g.EndUpdate();
        QCOMPARE(layout.count(), 0);
        QVERIFY(g.IsUpdating());
        g.EndUpdate();
        QCOMPARE(layout.count(), 1);
        QCOMPARE(cells.count(), 0);
        QCOMPARE(lock.count(), 2);
        g.EndUpdate(); // unbalanced: ignored
        QCOMPARE(layout.count(), 1);
        g.SetCells(1, 1, QStringLiteral("y"));
        QCOMPARE(cells.count(), 1);
    }

    void hiddenColumnsAndLooks() {
        StringGrid g;
        QSignalSpy vis(&g, &StringGrid::columnVisibilityChanged);
        g.HideColumn(3);
        g.HideColumn(3);
        g.HideColumn(40);
        QVERIFY(g.IsHiddenColumn(3));
        QCOMPARE(vis.count(), 1);
        g.UnHideColumnsAll();
        QVERIFY(!g.IsHiddenColumn(3));
        QCOMPARE(vis.count(), 2);

        QCOMPARE(g.CellAlignment(0, 0), taLeftJustify);
        g.OnGetAlignment = [](int, int col, TAlignment& a) { a = col == 2 ? taCenter : a; };
        g.OnGetCellColor = [](int row, int, TCellLook& l) { l.Bold = row == 1; };
        QCOMPARE(g.CellAlignment(2, 5), taCenter);
        QCOMPARE(g.CellAlignment(1, 5), taLeftJustify);
        QVERIFY(g.CellLook(0, 1).Bold);
        QVERIFY(!g.CellLook(0, 2).Bold);
    }
};

QTEST_GUILESS_MAIN(TestStringGrid)
#include "tst_stringgrid.moc"
