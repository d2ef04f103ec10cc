// Text search without widgets: the walk order of the four directions, the scopes, where a
// search starts, hidden columns and filtered rows, and every matching option.

#include "platform/gridtools/GridFind.h"
#include "support_gridfixture.h"

#include <QPoint>
#include <QSet>
#include <QTest>

// Checks FindInGrid and GridTextMatcher on the message grid that FillMessageGrid builds. The walk
// test varies the direction, scope and start, and can hide one column, filter rows or select
// cells, then compares the first hit as (column, real row), or (-1, -1) when nothing is found. The
// matcher test checks one cell's text against each option set without a grid. The sequence test
// feeds each hit back in as the current cell with AfterCurrent until nothing more is found. The
// StripHTMLTags test checks that function on its own, and the metatype declarations let the three
// enums serve as QTest columns.
Q_DECLARE_METATYPE(TFindDirection)
Q_DECLARE_METATYPE(TFindScope)
Q_DECLARE_METATYPE(TFindStart)

namespace {

// Options as letters: c case, w whole words, f match from first char, h ignore HTML,
// x fixed cells, * wildcards.
TFindParams makeParams(const QString& text, const QString& options,
                       TFindDirection dir = TFindDirection::ForwardTopToBottom,
                       TFindScope scope = TFindScope::AllCells) {
    // Each flag is set only when its letter appears, and the letters may come in any order. An
    // empty options string therefore means case is ignored, a match may fall anywhere in a cell,
    // HTML is kept, fixed cells are skipped and wildcards are off.
    TFindParams p;
    p.Text = text;
    p.Direction = dir;
    p.Scope = scope;
    p.CaseSensitive = options.contains(u'c');
    p.WholeWords = options.contains(u'w');
    p.MatchFirst = options.contains(u'f');
    p.IgnoreHTML = options.contains(u'h');
    p.FixedCells = options.contains(u'x');
    p.Wildcards = options.contains(u'*');
    return p;
}

// Short names keep the long data rows readable.
constexpr auto TB = TFindDirection::ForwardTopToBottom;
constexpr auto LR = TFindDirection::ForwardLeftToRight;
constexpr auto BT = TFindDirection::BackwardBottomToTop;
constexpr auto RL = TFindDirection::BackwardRightToLeft;
constexpr auto All = TFindScope::AllCells;
constexpr auto Row = TFindScope::CurrentRow;
constexpr auto Col = TFindScope::CurrentColumn;
constexpr auto Sel = TFindScope::SelectedCells;
constexpr auto At = TFindStart::AtCurrent;
constexpr auto After = TFindStart::AfterCurrent;
constexpr auto Edge = TFindStart::FromEdge;
// Serves both as the "no current cell" input and as the expected value when nothing is found.
const QPoint none(-1, -1);

} // namespace

class TestGridFind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void walk_data();
    void walk();
    void matcher_data();
    void matcher();
    void wholeSequence_data();
    void wholeSequence();
    void stripTags_data();
    void stripTags();
};

// The current cell is given as (column, real row). A hiddenCol of -1 hides nothing, an empty
// filterRows leaves the grid unfiltered, and selected is consulted only under Sel.
void TestGridFind::walk_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("options");
    QTest::addColumn<TFindDirection>("dir");
    QTest::addColumn<TFindScope>("scope");
    QTest::addColumn<QPoint>("current"); // (col, real row)
    QTest::addColumn<TFindStart>("start");
    QTest::addColumn<int>("hiddenCol");
    QTest::addColumn<QList<int>>("filterRows");
    QTest::addColumn<QList<QPoint>>("selected");
    QTest::addColumn<QPoint>("expected");

    const QList<int> noFilter;
    const QList<QPoint> noSel;
    // "2" is in column 0 only from row 3 on, but in the date of row 1: the two forward
    // directions meet different cells first.
    QTest::newRow("top to bottom: down a column first")
        << "2"
        << "" << TB << All << none << At << -1 << noFilter << noSel << QPoint(0, 3);
    // Top to bottom walks down each column before moving right, so column 0 at row 3 comes first.
    // Left to right walks along each row, so the date in row 1, column 4 comes first.
    QTest::newRow("left to right: along a row first")
        << "2"
        << "" << LR << All << none << At << -1 << noFilter << noSel << QPoint(4, 1);
    // Bottom to top starts at the foot of column 11 and moves up, so row 5 is checked before row 4
    // gives the first "1".
    QTest::newRow("bottom to top: up the last column first")
        << "1"
        << "" << BT << All << none << At << -1 << noFilter << noSel << QPoint(11, 4);
    // Right to left starts at the right end of row 5 and moves left, reaching the date in column
    // 4, which contains "1".
    QTest::newRow("right to left: back along the last row first")
        << "1"
        << "" << RL << All << none << At << -1 << noFilter << noSel << QPoint(4, 5);
    // AtCurrent tests the current cell itself, while AfterCurrent skips it. Going on down column 9
    // from row 1, the next hit is row 3, because row 2 has no "order".
    QTest::newRow("at the current cell")
        << "order"
        << "" << TB << All << QPoint(9, 1) << At << -1 << noFilter << noSel << QPoint(9, 1);
    QTest::newRow("after the current cell")
        << "order"
        << "" << TB << All << QPoint(9, 1) << After << -1 << noFilter << noSel << QPoint(9, 3);
    // Backward from row 4, AfterCurrent moves up and finds row 3.
    QTest::newRow("after the current cell, backward")
        << "order"
        << "" << BT << All << QPoint(9, 4) << After << -1 << noFilter << noSel << QPoint(9, 3);
    QTest::newRow("left to right goes on in the next row")
        << "OBJ"
        << "" << LR << All << QPoint(2, 1) << After << -1 << noFilter << noSel << QPoint(2, 2);
    // After the last data row of column 0, the walk resumes at row 1 of column 1 and skips the
    // title row.
    QTest::newRow("top to bottom goes on in the next column")
        << "EXT"
        << "" << TB << All << QPoint(0, 5) << After << -1 << noFilter << noSel << QPoint(1, 1);
    QTest::newRow("from the edge despite a current cell")
        << "order"
        << "" << TB << All << QPoint(9, 4) << Edge << -1 << noFilter << noSel << QPoint(9, 1);
    // The search does not wrap around: after the last hit in walk order it reports nothing.
    QTest::newRow("nothing after the last hit")
        << "order"
        << "" << TB << All << QPoint(9, 4) << After << -1 << noFilter << noSel << none;
    // The current-row scope confines the search to row 2, where the first "2" is the date in
    // column 4. Under AfterCurrent from there, the next hit is column 7.
    QTest::newRow("current row only")
        << "2"
        << "" << TB << Row << QPoint(0, 2) << At << -1 << noFilter << noSel << QPoint(4, 2);
    QTest::newRow("current row only, after the current cell")
        << "2"
        << "" << TB << Row << QPoint(4, 2) << After << -1 << noFilter << noSel << QPoint(7, 2);
    QTest::newRow("current row only, from its edge")
        << "2"
        << "" << LR << Row << QPoint(7, 2) << Edge << -1 << noFilter << noSel << QPoint(4, 2);
    // Without a current cell, the current-row scope has no row to search, so nothing is found even
    // though "2" appears in the grid.
    QTest::newRow("current row only, no current cell")
        << "2"
        << "" << TB << Row << none << At << -1 << noFilter << noSel << none;
    // Only column 0 is searched, and it holds no "OBJ".
    QTest::newRow("current column only")
        << "OBJ"
        << "" << TB << Col << QPoint(0, 1) << At << -1 << noFilter << noSel << none;
    // In a single column, left to right still walks downward. From row 1, the next "b" is "bob" in
    // row 3, because row 2 holds "alice".
    QTest::newRow("current column only, left to right walks down")
        << "b"
        << "" << LR << Col << QPoint(6, 1) << After << -1 << noFilter << noSel << QPoint(6, 3);
    // Only cells the isSelected callback accepts are searched. Of (9,4) and (9,5), only row 4
    // contains "order".
    QTest::newRow("selected cells only") << "order"
                                         << "" << TB << Sel << none << At << -1 << noFilter
                                         << QList<QPoint>{{9, 4}, {9, 5}} << QPoint(9, 4);
    QTest::newRow("nothing selected")
        << "order"
        << "" << TB << Sel << none << At << -1 << noFilter << noSel << none;
    // Column 9 is the only place "order" appears, so hiding it leaves nothing to find.
    QTest::newRow("hidden column skipped")
        << "order"
        << "" << TB << All << none << At << 9 << noFilter << noSel << none;
    // With the dates hidden, the first "2" along the rows is column 7 of row 2.
    QTest::newRow("hidden column skipped, left to right")
        << "2"
        << "" << LR << All << none << At << 4 << noFilter << noSel << QPoint(7, 2);
    // The filter leaves rows 2, 4 and 5 shown. Rows 1 and 3 both contain "order" but are never
    // reported.
    QTest::newRow("filtered-out rows never found")
        << "order"
        << "" << TB << All << none << At << -1 << QList<int>{2, 4, 5} << noSel << QPoint(9, 4);
    // Row 1 is filtered out, so the search starts as if there were no current cell and finds the
    // first shown hit, row 3.
    QTest::newRow("filtered-out current row counts as none")
        << "order"
        << "" << TB << All << QPoint(9, 1) << After << -1 << QList<int>{3, 4} << noSel
        << QPoint(9, 3);
    // Row 0 holds the titles and is searched only with the x option, which is what finds "Message
    // text" at (9, 0) in the next row.
    QTest::newRow("title row skipped")
        << "Message"
        << "" << TB << All << none << At << -1 << noFilter << noSel << none;
    QTest::newRow("title row with fixed cells")
        << "Message"
        << "x" << TB << All << none << At << -1 << noFilter << noSel << QPoint(9, 0);
    // AfterCurrent from a title cell goes on to row 1 of the same column.
    QTest::newRow("after a title cell")
        << "e"
        << "x" << TB << All << QPoint(9, 0) << After << -1 << noFilter << noSel << QPoint(9, 1);
    // An empty search text finds nothing, not even an empty cell.
    QTest::newRow("empty text") << ""
                                << "" << TB << All << none << At << -1 << noFilter << noSel << none;
}

// A fresh grid is built per row because hiding a column or filtering rows would otherwise carry
// over into the next row.
void TestGridFind::walk() {
    QFETCH(QString, text);
    QFETCH(QString, options);
    QFETCH(TFindDirection, dir);
    QFETCH(TFindScope, scope);
    QFETCH(QPoint, current);
    QFETCH(TFindStart, start);
    QFETCH(int, hiddenCol);
    QFETCH(QList<int>, filterRows);
    QFETCH(QList<QPoint>, selected);
    QFETCH(QPoint, expected);

    StringGrid grid;
    FillMessageGrid(grid);
    if (hiddenCol >= 0)
        grid.HideColumn(hiddenCol);
    if (!filterRows.isEmpty())
        grid.SetRowFilter(std::vector<int>(filterRows.begin(), filterRows.end()));
    const QSet<QPoint> sel(selected.begin(), selected.end());
    const auto isSelected = [&sel](int c, int r) { return sel.contains(QPoint(c, r)); };

    // The current cell goes in as separate column and row values, so none passes (-1, -1).
    const TFindResult r = FindInGrid(grid, makeParams(text, options, dir, scope), current.x(),
                                     current.y(), start, isSelected);
    QCOMPARE(r.Found ? QPoint(r.Col, r.Row) : none, expected);
}

// Each row tests one cell text directly through GridTextMatcher, with no grid or walk involved.
void TestGridFind::matcher_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("match");

    QTest::newRow("anywhere") << "tock"
                              << ""
                              << "Stock low" << true;
    QTest::newRow("no case") << "STOCK"
                             << ""
                             << "Stock low" << true;
    QTest::newRow("case") << "STOCK"
                          << "c"
                          << "Stock low" << false;
    // Ignoring case also folds accented capitals, so "ÉCHEC" meets "Échec".
    QTest::newRow("no case, accented") << "ÉCHEC"
                                       << ""
                                       << "Échec du lot" << true;
    QTest::newRow("whole word") << "low"
                                << "w"
                                << "Stock low" << true;
    QTest::newRow("whole word, part of a word") << "tock"
                                                << "w"
                                                << "Stock low" << false;
    // A failed word test at the first "ab" inside "abc" does not end the check. The later,
    // free-standing "ab" still matches.
    QTest::newRow("whole word, a later occurrence") << "ab"
                                                    << "w"
                                                    << "abc ab" << true;
    // Underscores and digits count as word characters, so a neighbouring "_" or "0" joins the text
    // to a longer word.
    QTest::newRow("whole word, underscore joins") << "ab"
                                                  << "w"
                                                  << "x_ab" << false;
    QTest::newRow("whole word, digits join") << "4711"
                                             << "w"
                                             << "A47110" << false;
    QTest::newRow("whole word, punctuation bounds") << "4711"
                                                    << "w"
                                                    << "(4711)." << true;
    QTest::newRow("whole word, letter outside the BMP joins")
        << "ab"
        << "w"
        << QString::fromUtf8("\xF0\x9D\x90\x80"
                             "ab")
        << false;
    QTest::newRow("first char") << "Stock"
                                << "f"
                                << "Stock low" << true;
    QTest::newRow("first char, elsewhere") << "low"
                                           << "f"
                                           << "Stock low" << false;
    // With f and w together, the prefix must also end at a word boundary. "Sto" is only the start
    // of "Stock", so it fails.
    QTest::newRow("first char and whole word") << "Sto"
                                               << "fw"
                                               << "Stock low" << false;
    QTest::newRow("html kept") << "failed: locked"
                               << ""
                               << "failed: <b>locked</b>" << false;
    QTest::newRow("html ignored") << "failed: locked"
                                  << "h"
                                  << "failed: <b>locked</b>" << true;
    // With h, tags are removed before matching, so the tag text itself can no longer be found.
    QTest::newRow("tag text not found when ignored") << "<b>"
                                                     << "h"
                                                     << "a <b>b</b>" << false;
    QTest::newRow("tag text found when kept") << "<b>"
                                              << ""
                                              << "a <b>b</b>" << true;
    // A "<" with no closing ">" is not a tag and stays in the text being searched.
    QTest::newRow("unclosed tag is text") << "< 5"
                                          << "h"
                                          << "x < 5" << true;
    // With wildcards the mask must cover the whole cell unless f is given, in which case it need
    // only cover a prefix.
    QTest::newRow("mask covers the whole cell") << "Order*saved"
                                                << "*"
                                                << "Order 4711 saved" << true;
    QTest::newRow("mask without star is the whole cell") << "Stock"
                                                         << "*"
                                                         << "Stock low" << false;
    QTest::newRow("mask with first char is a prefix") << "Stock"
                                                      << "*f"
                                                      << "Stock low" << true;
    QTest::newRow("mask prefix with star") << "S*k"
                                           << "*f"
                                           << "Stock low" << true;
    QTest::newRow("question mark is one char") << "Sto?k low"
                                               << "*"
                                               << "Stock low" << true;
    // "?" consumes exactly one character, so it cannot stand for the missing space.
    QTest::newRow("question mark is not none") << "Stock?low"
                                               << "*"
                                               << "Stocklow" << false;
    QTest::newRow("star can be empty") << "a*b"
                                       << "*"
                                       << "ab" << true;
    // The first "b" after "a*" leads to a dead end because "Y" is not "c". Trying the later "b"
    // lets the last star reach "c".
    QTest::newRow("star backtracks") << "a*b*c"
                                     << "*"
                                     << "aXbYbZc" << true;
    QTest::newRow("star backtracks, no match") << "a*b*c"
                                               << "*"
                                               << "aXbYbZ" << false;
    QTest::newRow("mask no case") << "ORDER*"
                                  << "*"
                                  << "order x" << true;
    QTest::newRow("mask case") << "ORDER*"
                               << "*c"
                               << "order x" << false;
    QTest::newRow("mask on stripped html") << "failed*locked"
                                           << "*h"
                                           << "failed <i>x</i> locked" << true;
    // A mask made only of stars matches even an empty cell, while plain text never does.
    QTest::newRow("stars only match an empty cell") << "**"
                                                    << "*"
                                                    << "" << true;
    QTest::newRow("plain text does not match an empty cell") << "a"
                                                             << ""
                                                             << "" << false;
}

// A matcher is built once from the parameters and then given raw cell text, so the HTML option is
// applied inside Matches.
void TestGridFind::matcher() {
    QFETCH(QString, text);
    QFETCH(QString, options);
    QFETCH(QString, cell);
    QFETCH(bool, match);

    const GridTextMatcher m(makeParams(text, options));
    QCOMPARE(m.Matches(cell), match);
}

// Hits are listed in the order FindInGrid is expected to return them for each direction.
void TestGridFind::wholeSequence_data() {
    QTest::addColumn<TFindDirection>("dir");
    QTest::addColumn<QList<QPoint>>("hits");

    // "2" as a whole word: the log numbers of rows 3 and 4, the Ms of rows 2 and 5, and the
    // message of row 5.
    QTest::newRow("top to bottom") << TB << QList<QPoint>{{0, 3}, {0, 4}, {7, 2}, {7, 5}, {9, 5}};
    // Along rows, row 2's column 7 comes before row 3's column 0.
    QTest::newRow("left to right") << LR << QList<QPoint>{{7, 2}, {0, 3}, {0, 4}, {7, 5}, {9, 5}};
    QTest::newRow("bottom to top") << BT << QList<QPoint>{{9, 5}, {7, 5}, {7, 2}, {0, 4}, {0, 3}};
    QTest::newRow("right to left") << RL << QList<QPoint>{{9, 5}, {7, 5}, {0, 4}, {0, 3}, {7, 2}};
}

// Following one hit after another visits every occurrence once, in the walk's order, and
// then stops.
void TestGridFind::wholeSequence() {
    // Starting from none, the first call acts like a search from the edge. Each later call starts
    // after the previous hit.
    QFETCH(TFindDirection, dir);
    QFETCH(QList<QPoint>, hits);

    StringGrid grid;
    FillMessageGrid(grid);
    const TFindParams p = makeParams(QStringLiteral("2"), QStringLiteral("w"), dir);
    QList<QPoint> found;
    QPoint at = none;
    // The cap of 20 ends the loop if a search keeps returning hits, so the comparison fails
    // instead of the test hanging.
    for (int guard = 0; guard < 20; ++guard) {
        const TFindResult r = FindInGrid(grid, p, at.x(), at.y(), TFindStart::AfterCurrent);
        if (!r.Found)
            break;
        at = QPoint(r.Col, r.Row);
        found.append(at);
    }
    QCOMPARE(found, hits);
}

// Closed tags are removed, and an unclosed "<" and whatever follows it stay as text.
void TestGridFind::stripTags_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("none") << "plain"
                          << "plain";
    QTest::newRow("tags") << "<p>a <b>b</b></p>"
                          << "a b";
    QTest::newRow("unclosed") << "a <b"
                              << "a <b";
    // The closed pair is dropped while the lone "<" survives, so stripping deals with each tag on
    // its own.
    QTest::newRow("closed then unclosed") << "<i>x</i> < y"
                                          << "x < y";
}

void TestGridFind::stripTags() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(StripHTMLTags(in), out);
}

QTEST_GUILESS_MAIN(TestGridFind)
#include "tst_gridfind.moc"
