// The grid widget over its model: title row as header, comments, looks, sizing, navigation.

#include "platform/base/Regional.h"
#include "platform/widgets/TAdvStringGrid.h"

#include <QAccessible>
#include <QHeaderView>
#include <QtTest>

// Tests TAdvStringGrid through its Qt model: grid row 0 is the fixed title row and becomes the
// header, so model row n shows grid row n + 1 until a row filter maps rows differently.
class TestGridView : public QObject {
    Q_OBJECT

    static void fill(TAdvStringGrid& view, int rows) {
        StringGrid& g = view.Grid();
        g.BeginUpdate();
        g.SetRowCount(rows + 1);
        g.SetFixedRows(1);
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetCells(c, 0, QStringLiteral("Title %1").arg(c));
        for (int r = 1; r <= rows; ++r) {
            g.SetInts(7, r, r);
            g.SetCells(8, r, r % 2 ? QStringLiteral("E") : QStringLiteral("S"));
            g.SetCells(9, r, QStringLiteral("message %1").arg(r));
        }
        g.EndUpdate();
    }

private Q_SLOTS:
    // Test mode sends anything the view reads or writes through QStandardPaths to test locations
    // instead of the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Before fill, the model shows the grid's single row and no header. After SetFixedRows(1), the
    // four grid rows become a header plus 3 model rows: model row 2 is grid row 3, holding 3 in
    // column 7.
    void titleRowBecomesTheHeader() {
        TAdvStringGrid view;
        view.show();
        QVERIFY(view.horizontalHeader()->isHidden());
        QCOMPARE(view.model()->rowCount(), 1);
        fill(view, 3);
        QVERIFY(!view.horizontalHeader()->isHidden());
        QCOMPARE(view.model()->rowCount(), 3);
        QCOMPARE(view.model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("Title 9"));
        QCOMPARE(view.model()->index(0, 9).data().toString(), QStringLiteral("message 1"));
        QCOMPARE(view.model()->index(2, 7).data().toString(), QStringLiteral("3"));
    }

    // The comment is on grid row 2, which is model row 1. The colour callback receives grid rows,
    // so model row 0 (grid row 1, "E") is red and bold, and model row 1 ("S") has no background.
    // The brush value 0x0000FF comes out as QColor(255, 0, 0).
    void commentsAndLooksReachTheView() {
        TAdvStringGrid view;
        fill(view, 2);
        StringGrid& g = view.Grid();
        g.AddComment(9, 2, QStringLiteral("more\ntext"));
        g.OnGetCellColor = [&g](int row, int col, TCellLook& look) {
            if (col == 8 && g.Cells(col, row) == QLatin1String("E")) {
                look.HasBrush = true;
                look.Brush = 0x0000FF; // red
                look.Bold = true;
            }
        };
        // The alignment callback also decides the header's alignment for column 7.
        g.OnGetAlignment = [](int, int col, TAlignment& a) { a = col == 7 ? taRightJustify : a; };
        QAbstractItemModel* m = view.model();
        QCOMPARE(m->index(1, 9).data(Qt::ToolTipRole).toString(), QStringLiteral("more\ntext"));
        QCOMPARE(m->index(1, 9).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("more\ntext"));
        QVERIFY(!m->index(0, 9).data(Qt::AccessibleDescriptionRole).isValid());
        QVERIFY(m->index(1, 9).data(GridModel::HasCommentRole).toBool());
        QVERIFY(!m->index(0, 9).data(GridModel::HasCommentRole).toBool());
        QCOMPARE(m->index(0, 8).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(255, 0, 0));
        QVERIFY(m->index(0, 8).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(1, 8).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(0, 7).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(m->headerData(7, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    // What an accessibility tool reads of a cell: its text as the name, its comment as the
    // description.
    void commentIsTheCellsAccessibleDescription() {
        TAdvStringGrid view;
        fill(view, 3);
        view.Grid().AddComment(9, 2, QStringLiteral("more\ntext"));
        view.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(iface);
        QAccessibleTableInterface* table = iface->tableInterface();
        QVERIFY(table);
        // Table cell (1, 9) is model row 1, which is grid row 2 holding "message 2" and the
        // comment.
        QAccessibleInterface* cell = table->cellAt(1, 9);
        QVERIFY(cell);
        QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("message 2"));
        QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("more\ntext"));
        QCOMPARE(table->cellAt(0, 9)->text(QAccessible::Description), QString());
        // Filtered, the description follows its row (the offscreen platform has no
        // accessibility bridge to refresh the cached cells, so the model is asked).
        view.Grid().SetRowFilter({2});
        // With only grid row 2 left, it becomes model row 0 and takes its comment with it.
        QCOMPARE(view.model()->index(0, 9).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("more\ntext"));
    }

    // SetRowFilter takes grid row numbers. Model row 1 is grid row 4, grid row 3 is filtered out
    // so ModelRow gives -1, and hiding a grid column hides the view column.
    void filterAndHiddenColumns() {
        TAdvStringGrid view;
        fill(view, 5);
        view.Grid().SetRowFilter({2, 4});
        QCOMPARE(view.model()->rowCount(), 2);
        QCOMPARE(view.model()->index(1, 9).data().toString(), QStringLiteral("message 4"));
        QCOMPARE(view.Model()->RealRow(1), 4);
        QCOMPARE(view.Model()->ModelRow(3), -1);
        view.Grid().HideColumn(3);
        QVERIFY(view.isColumnHidden(3));
        view.Grid().UnHideColumnsAll();
        QVERIFY(!view.isColumnHidden(3));
    }

    // The second argument of AutoSizeColumns acts as padding (width at least text + 4). The upper
    // bound keeps the column from being oversized, and the long text sits deep in row 500 of 1000.
    void autoSizeFitsTheLongestText() {
        TAdvStringGrid view;
        fill(view, 1000);
        view.Grid().SetCells(9, 500, QString(80, QLatin1Char('W')));
        view.AutoSizeColumns(true, 4);
        const int longest = view.fontMetrics().horizontalAdvance(QString(80, QLatin1Char('W')));
        QVERIFY(view.columnWidth(9) >= longest + 4);
        QVERIFY(view.columnWidth(9) < longest + 40);
        // A column of short texts is sized by its title.
        const int title = QFontMetrics(view.horizontalHeader()->font())
                              .horizontalAdvance(QStringLiteral("Title 8"));
        QVERIFY(view.columnWidth(8) >= title + 4);
    }

    // A text up to MaxShownLength is shown whole. Beyond that, the first max - 1 characters plus
    // an ellipsis are shown, so the shown length stays at max.
    void longTextsAreShownCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const int max = GridModel::MaxShownLength;
        const QString ellipsis(QChar(0x2026));
        const QString full(max, QLatin1Char('a'));
        QTest::newRow("at the limit, whole") << full << full;
        QTest::newRow("one more, cut") << full + QLatin1Char('b') << full.left(max - 1) + ellipsis;
        QTest::newRow("megabytes, cut") << QString(3 * 1024 * 1024, QLatin1Char('m'))
                                        << QString(max - 1, QLatin1Char('m')) + ellipsis;
        // A surrogate pair that the cut would split is left out whole.
        const QString pair = QStringLiteral("\U0001F600");
        // The pair takes positions max - 2 and max - 1. Keeping max - 1 units would split it, so
        // only the max - 2 letters and the ellipsis are shown.
        const QString before(max - 2, QLatin1Char('a'));
        QTest::newRow("pair at the cut")
            << before + pair + QStringLiteral("tail") << before + ellipsis;
    }

    // The same text is placed in a data cell, in the header row and in a comment. Display,
    // accessible text, tooltip and header all show the cut form.
    void longTextsAreShownCut() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        TAdvStringGrid view;
        fill(view, 2);
        StringGrid& g = view.Grid();
        g.SetCells(9, 1, text);
        g.SetCells(9, 0, text);
        g.AddComment(9, 2, text);
        QAbstractItemModel* m = view.model();
        QCOMPARE(m->index(0, 9).data().toString(), shown);
        QCOMPARE(m->index(0, 9).data(Qt::AccessibleTextRole).toString(), shown);
        QCOMPARE(m->index(1, 9).data(Qt::ToolTipRole).toString(), shown);
        QCOMPARE(m->headerData(9, Qt::Horizontal).toString(), shown);
        // The grid itself keeps the whole text for find, filter and the exports.
        QCOMPARE(g.Cells(9, 1), text);
        QCOMPARE(g.Comment(9, 2), text);
        view.AutoSizeColumns(true, 4);
        // Even when cut, the long text makes column 9 wider than column 8, whose cells are single
        // letters.
        QVERIFY(view.columnWidth(9) > view.columnWidth(8));
    }

    // GotoCell and Row() use grid rows rather than model rows. A row hidden by the filter (11) is
    // refused and leaves the current cell unchanged.
    void gotoCellSelectsAndReportsRealRows() {
        TAdvStringGrid view;
        fill(view, 50);
        view.Grid().SetRowFilter({10, 20, 30});
        view.GotoCell(9, 20);
        QCOMPARE(view.Row(), 20);
        QCOMPARE(view.Col(), 9);
        QVERIFY(view.IsSelected(9, 20));
        QVERIFY(!view.IsSelected(9, 10));
        view.GotoCell(9, 11); // filtered out: nothing changes
        QCOMPARE(view.Row(), 20);
    }
};

// QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestGridView)
#include "tst_gridview.moc"
