// Row filtering without widgets: typed comparisons, text operations with and without case,
// left-to-right joining, bad values, and the values offered per column.

#include "platform/base/Regional.h"
#include "platform/gridtools/GridFilter.h"
#include "support_gridfixture.h"

#include <QTest>

// Checks the grid filter functions against the message grid that FillMessageGrid builds once in
// initTestCase. EvaluateFilter turns a condition list into the real indices of the rows that pass.
// ApplyGridFilter puts that result into a grid's row filter, or reports a message and leaves the
// grid alone. DistinctColumnValues and FilterColumnTitle supply what a filter editor offers for
// each column. Each data-driven slot pairs with its _data table through QFETCH, and the metatype
// declarations let the condition list, the operation and the row vector serve as QTest columns.
Q_DECLARE_METATYPE(TFilterConditions)
Q_DECLARE_METATYPE(TFilterOperation)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Builds one condition. By default case is ignored and the join is And, so a single-condition row
// needs only a column, an operation and a value. The join given to the first condition in a list
// has no effect, as "first operator ignored" expects.
TFilterCondition cond(int col, TFilterOperation op, const QString& value, bool cs = false,
                      TFilterOperator join = TFilterOperator::And) {
    TFilterCondition c;
    c.Column = col;
    c.Operation = op;
    c.Value = value;
    c.CaseSensitive = cs;
    c.Operator = join;
    return c;
}

using Op = TFilterOperation;
// Short names keep the join argument readable in the data rows.
constexpr auto And = TFilterOperator::And;
constexpr auto Or = TFilterOperator::Or;

} // namespace

class TestGridFilter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Filled once and shared by the read-only tests. Tests that apply or change a filter build
    // their own grid so that m_grid stays unfiltered.
    void initTestCase() { FillMessageGrid(m_grid); }

    void singleCondition_data();
    void singleCondition();
    void joinedConditions_data();
    void joinedConditions();
    void badValue_data();
    void badValue();
    void applyReplacesAndClears();
    void gridWithoutTitleRow();
    void distinctValues();
    void columnTitles();

private:
    // Never filtered, so every expected row list here is drawn from the real data rows 1 to 5,
    // with row 0 holding the titles.
    StringGrid m_grid;
};

// Each row gives a column, an operation, a value, the case flag and the real rows expected to
// pass, in ascending order. Column 8 holds S in row 1, W in row 2 and E in row 3, so Equal "W"
// keeps row 2 alone.
void TestGridFilter::singleCondition_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<TFilterOperation>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<std::vector<int>>("rows");

    QTest::newRow("equal text") << 8 << Op::Equal << "W" << false << std::vector<int>{2};
    QTest::newRow("equal ignores case") << 8 << Op::Equal << "w" << false << std::vector<int>{2};
    // With case the lower-case "w" misses the upper-case W of row 2, which leaves nothing.
    QTest::newRow("equal honours case") << 8 << Op::Equal << "w" << true << std::vector<int>{};
    // Rows 1 and 2 of column 6 hold "alice". Equal compares the whole cell, so "ali" passes no
    // row, although Contains would.
    QTest::newRow("equal is whole cell") << 6 << Op::Equal << "ali" << false << std::vector<int>{};
    // Only row 1 holds S, so NotEqual keeps the other four data rows.
    QTest::newRow("not equal") << 8 << Op::NotEqual << "S" << false << std::vector<int>{2, 3, 4, 5};
    QTest::newRow("contains ignores case")
        << 9 << Op::Contains << "order" << false << std::vector<int>{1, 3, 4};
    QTest::newRow("contains honours case")
        << 9 << Op::Contains << "order" << true << std::vector<int>{4};
    // An empty Contains value passes every data row 1 to 5 and never adds the title row.
    QTest::newRow("contains nothing")
        << 9 << Op::Contains << "" << false << std::vector<int>{1, 2, 3, 4, 5};
    QTest::newRow("begins with") << 9 << Op::BeginsWith << "Order" << true
                                 << std::vector<int>{1, 3};
    QTest::newRow("ends with") << 9 << Op::EndsWith << "SAVED" << false << std::vector<int>{1};
    QTest::newRow("ends with, case") << 9 << Op::EndsWith << "SAVED" << true << std::vector<int>{};
    // Text order: "Carol" sorts after "bob" without case and before it with case.
    QTest::newRow("text smaller, no case")
        << 6 << Op::SmallerThen << "bob" << false << std::vector<int>{1, 2};
    // With case, "Carol" in row 5 orders before "bob", so row 5 joins the two "alice" rows.
    // Without case it follows "bob", as the LargerOrEqual row shows with rows 3, 4 and 5.
    QTest::newRow("text smaller, case")
        << 6 << Op::SmallerThen << "bob" << true << std::vector<int>{1, 2, 5};
    QTest::newRow("text larger or equal")
        << 6 << Op::LargerOrEqual << "bob" << false << std::vector<int>{3, 4, 5};
    // Integers by value: as text "10" would sort before "2".
    QTest::newRow("int larger") << 7 << Op::LargerThen << "2" << false << std::vector<int>{4};
    QTest::newRow("int smaller") << 7 << Op::SmallerThen << "2" << false << std::vector<int>{1, 3};
    // The blanks around " 10 " are dropped before the value is read, so it still equals row 4.
    QTest::newRow("int equal, blanks around")
        << 7 << Op::Equal << " 10 " << false << std::vector<int>{4};
    QTest::newRow("int smaller or equal")
        << 7 << Op::SmallerOrEqual << "2" << false << std::vector<int>{1, 2, 3, 5};
    // Dates by value: as text "31.12.2022" would sort after "01.03.2023".
    QTest::newRow("date smaller") << 4 << Op::SmallerThen << "01.03.2023" << false
                                  << std::vector<int>{1, 2, 5};
    // Column 4 holds 01.02.2023 in rows 1 and 2, 15.03.2023 in rows 3 and 4 and 31.12.2022 in row
    // 5. The unpadded "1.2.2023" is read as the same date as 01.02.2023, so only row 5 falls below
    // it.
    QTest::newRow("date larger or equal, short form")
        << 4 << Op::LargerOrEqual << "1.2.2023" << false << std::vector<int>{1, 2, 3, 4};
    // A slash between the parts is accepted in the filter value, and the result still matches
    // cells written with dots.
    QTest::newRow("date equal, other separator")
        << 4 << Op::Equal << "15/03/2023" << false << std::vector<int>{3, 4};
    QTest::newRow("date not equal")
        << 4 << Op::NotEqual << "15.03.2023" << false << std::vector<int>{1, 2, 5};
    // Column 5 holds 14:30:05 in rows 3 and 4. A value without seconds counts as 14:30:00, so
    // those rows are larger, and so is row 5.
    QTest::newRow("time larger") << 5 << Op::LargerThen << "14:30" << false
                                 << std::vector<int>{3, 4, 5};
    QTest::newRow("time equal") << 5 << Op::Equal << "14:30:05" << false << std::vector<int>{3, 4};
    QTest::newRow("time smaller or equal")
        << 5 << Op::SmallerOrEqual << "08:15:00" << false << std::vector<int>{1, 2};
    // Text operations on a typed column look at the text shown.
    QTest::newRow("contains on dates")
        << 4 << Op::Contains << "2022" << false << std::vector<int>{5};
    // BeginsWith on an integer column looks at the shown text, so row 4's "10" passes alongside
    // the two "1" rows.
    QTest::newRow("begins with on ints")
        << 7 << Op::BeginsWith << "1" << false << std::vector<int>{1, 3, 4};
    // TrueFalse never reads the value. Which rows pass depends only on the cells of column 1, and
    // row 5 is expected to fail.
    QTest::newRow("true/false") << 1 << Op::TrueFalse << "ignored" << false
                                << std::vector<int>{1, 2, 3, 4};
}

// One condition per row. ShowAll must stay false whenever a real column is named, even when no row
// passes.
void TestGridFilter::singleCondition() {
    QFETCH(int, col);
    QFETCH(TFilterOperation, op);
    QFETCH(QString, value);
    QFETCH(bool, caseSensitive);
    QFETCH(std::vector<int>, rows);

    // Every call in this file passes the same Regional instance, which is the one that typed
    // filter values are read against.
    const TFilterResult r =
        EvaluateFilter(m_grid, {cond(col, op, value, caseSensitive)}, Regional::Instance());
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QVERIFY(!r.ShowAll);
    QCOMPARE(r.Rows, rows);
}

// The conditions are folded left to right: each condition's Operator joins its own result to the
// combined result of everything before it.
void TestGridFilter::joinedConditions_data() {
    QTest::addColumn<TFilterConditions>("conditions");
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<std::vector<int>>("rows");

    QTest::newRow("or") << TFilterConditions{cond(8, Op::Equal, "E"),
                                             cond(8, Op::Equal, "W", false, Or)}
                        << false << std::vector<int>{2, 3};
    QTest::newRow("and") << TFilterConditions{cond(9, Op::Contains, "order"),
                                              cond(6, Op::Equal, "bob", false, And)}
                         << false << std::vector<int>{3, 4};
    // ((S or W) and bob) is empty; with And binding first, S or (W and bob) would keep row 1.
    QTest::newRow("left to right, no precedence")
        << TFilterConditions{cond(8, Op::Equal, "S"), cond(8, Op::Equal, "W", false, Or),
                             cond(6, Op::Equal, "bob", false, And)}
        << false << std::vector<int>{};
    // Traced: A And "nobody" is false for every row, then Or with column 7 equal to 1 brings in
    // rows 1 and 3.
    QTest::newRow("and then or") << TFilterConditions{cond(8, Op::Equal, "A"),
                                                      cond(6, Op::Equal, "nobody", false, And),
                                                      cond(7, Op::Equal, "1", false, Or)}
                                 << false << std::vector<int>{1, 3};
    // With one condition, its Or join has nothing to join, so the row reduces to Equal "E", which
    // is row 3.
    QTest::newRow("first operator ignored")
        << TFilterConditions{cond(8, Op::Equal, "E", false, Or)} << false << std::vector<int>{3};
    // The condition without a column is dropped, so the Or condition acts as the first one and
    // only row 3 passes.
    QTest::newRow("row without column left out")
        << TFilterConditions{cond(-1, Op::Equal, "x"), cond(8, Op::Equal, "E", false, Or)} << false
        << std::vector<int>{3};
    // On or after 01.03.2023 keeps rows 3 and 4, and column 7 below 5 keeps rows 1, 2, 3 and 5.
    // And leaves only row 3.
    QTest::newRow("typed and text together")
        << TFilterConditions{cond(4, Op::LargerOrEqual, "01.03.2023"),
                             cond(7, Op::SmallerThen, "5", false, And)}
        << false << std::vector<int>{3};
    // When no condition names a column, the result is ShowAll with no rows. This means show
    // everything, not show nothing, and the empty list below gives the same result.
    QTest::newRow("no column at all")
        << TFilterConditions{cond(-1, Op::Contains, "x"), cond(-1, Op::Equal, "y")} << true
        << std::vector<int>{};
    QTest::newRow("empty list") << TFilterConditions{} << true << std::vector<int>{};
}

void TestGridFilter::joinedConditions() {
    QFETCH(TFilterConditions, conditions);
    QFETCH(bool, showAll);
    QFETCH(std::vector<int>, rows);

    const TFilterResult r = EvaluateFilter(m_grid, conditions, Regional::Instance());
    QVERIFY2(r.Ok, qPrintable(r.Error));
    QCOMPARE(r.ShowAll, showAll);
    QCOMPARE(r.Rows, rows);
}

// Each row pairs conditions with the exact message ApplyGridFilter reports. The column in a
// message counts from 1, so index 12 reads as 13.
void TestGridFilter::badValue_data() {
    QTest::addColumn<TFilterConditions>("conditions");
    QTest::addColumn<QString>("error");

    QTest::newRow("date") << TFilterConditions{cond(4, Op::Equal, "someday")}
                          << "'someday' is not a valid date";
    // An empty value on a date column is an error, while an empty Contains on a text column passes
    // every row.
    QTest::newRow("empty date") << TFilterConditions{cond(4, Op::SmallerThen, "")}
                                << "'' is not a valid date";
    QTest::newRow("time") << TFilterConditions{cond(5, Op::LargerThen, "25:99")}
                          << "'25:99' is not a valid time";
    QTest::newRow("integer") << TFilterConditions{cond(7, Op::Equal, "1.5")}
                             << "'1.5' is not a valid integer value";
    // A valid first condition does not stop the check, so the integer column's bad value in the
    // second condition still fails the whole call.
    QTest::newRow("bad value in a later condition")
        << TFilterConditions{cond(8, Op::Equal, "E"), cond(7, Op::Equal, "x", false, Or)}
        << "'x' is not a valid integer value";
    QTest::newRow("no such column")
        << TFilterConditions{cond(12, Op::Equal, "x")} << "The grid has no column 13";
}

// The grid is filtered to real rows 2 and 4 before the failing call. DisplRowCount of 3 is the
// title row plus those two, and RealRowIndex maps display positions 1 and 2 back to them.
void TestGridFilter::badValue() {
    QFETCH(TFilterConditions, conditions);
    QFETCH(QString, error);

    StringGrid grid;
    FillMessageGrid(grid);
    grid.SetRowFilter({2, 4});
    QString message;
    QVERIFY(!ApplyGridFilter(grid, conditions, Regional::Instance(), message));
    QCOMPARE(message, error);
    // The filter in force stays.
    QVERIFY(grid.Filtered());
    QCOMPARE(grid.DisplRowCount(), 3);
    QCOMPARE(grid.RealRowIndex(1), 2);
    QCOMPARE(grid.RealRowIndex(2), 4);
}

void TestGridFilter::applyReplacesAndClears() {
    StringGrid grid;
    FillMessageGrid(grid);
    QString error;
    // Only row 3 holds E, so the title row plus row 3 gives a display count of 2.
    QVERIFY(ApplyGridFilter(grid, {cond(8, Op::Equal, "E")}, Regional::Instance(), error));
    QCOMPARE(grid.DisplRowCount(), 2);
    QCOMPARE(grid.RealRowIndex(1), 3);

    // A new filter looks at every data row, not only at those the last one left.
    QVERIFY(ApplyGridFilter(grid, {cond(8, Op::Equal, "W")}, Regional::Instance(), error));
    // Row 2 passes W although the previous filter had hidden it.
    QCOMPARE(grid.DisplRowCount(), 2);
    QCOMPARE(grid.RealRowIndex(1), 2);

    // A filter that passes nothing shows the title row alone.
    QVERIFY(ApplyGridFilter(grid, {cond(8, Op::Equal, "X")}, Regional::Instance(), error));
    QVERIFY(grid.Filtered());
    QCOMPARE(grid.DisplRowCount(), 1);

    // An empty list clears the filter: six displayed rows are the title row plus all five data
    // rows.
    QVERIFY(ApplyGridFilter(grid, {}, Regional::Instance(), error));
    QVERIFY(!grid.Filtered());
    QCOMPARE(grid.DisplRowCount(), 6);
}

// With no title row, row 0 is filtered like any other row, and the column's title falls back to
// its 1-based number.
void TestGridFilter::gridWithoutTitleRow() {
    StringGrid grid;
    grid.SetRowCount(2);
    grid.SetCells(0, 0, QStringLiteral("alpha"));
    grid.SetCells(0, 1, QStringLiteral("beta"));
    const TFilterResult r =
        EvaluateFilter(grid, {cond(0, Op::Contains, "a")}, Regional::Instance());
    QCOMPARE(r.Rows, (std::vector<int>{0, 1}));
    QCOMPARE(FilterColumnTitle(grid, 0), QStringLiteral("1"));
    QCOMPARE(DistinctColumnValues(grid, 0, 10), (QStringList{"alpha", "beta"}));
}

// Column 7 orders 1, 2 and 10 by value, column 4 orders by date, and column 6 orders
// alphabetically without case, so "Carol" follows "bob".
void TestGridFilter::distinctValues() {
    // Sorted by value for typed columns, alphabetically otherwise; blanks are not offered.
    QCOMPARE(DistinctColumnValues(m_grid, 8, 100), (QStringList{"A", "E", "I", "S", "W"}));
    QCOMPARE(DistinctColumnValues(m_grid, 7, 100), (QStringList{"1", "2", "10"}));
    QCOMPARE(DistinctColumnValues(m_grid, 4, 100),
             (QStringList{"31.12.2022", "01.02.2023", "15.03.2023"}));
    QCOMPARE(DistinctColumnValues(m_grid, 6, 100), (QStringList{"alice", "bob", "Carol"}));
    QCOMPARE(DistinctColumnValues(m_grid, 1, 100), (QStringList{"EXT1", "EXT2"}));
    // The scan stops at the limit: the first two distinct values found, then sorted.
    QCOMPARE(DistinctColumnValues(m_grid, 8, 2), (QStringList{"S", "W"}));
    // A column past the end yields an empty list rather than an error.
    QCOMPARE(DistinctColumnValues(m_grid, 99, 10), QStringList{});
}

// The title comes from row 0. Once the cell holds only blanks, the 1-based column number "10"
// takes its place.
void TestGridFilter::columnTitles() {
    StringGrid grid;
    FillMessageGrid(grid);
    QCOMPARE(FilterColumnTitle(grid, 9), QStringLiteral("Message text"));
    grid.SetCells(9, 0, QStringLiteral("  "));
    QCOMPARE(FilterColumnTitle(grid, 9), QStringLiteral("10"));
}

QTEST_GUILESS_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
