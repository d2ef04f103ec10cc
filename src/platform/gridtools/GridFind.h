#pragma once
// Text search over the message grid without any widget; the find dialog drives it.
//
// The search walks the rows the user sees (filtered-out rows are never found) and skips hidden
// columns. The title row is searched only with FixedCells.

#include "platform/grid/StringGrid.h"

#include <QString>
#include <QStringMatcher>
#include <QStringView>

#include <functional>

enum class TFindDirection {
    ForwardTopToBottom,  // down a column, then the next column
    ForwardLeftToRight,  // along a row, then the next row
    BackwardBottomToTop, // up a column, then the previous column
    BackwardRightToLeft, // back along a row, then the previous row
};

enum class TFindScope { AllCells, CurrentRow, CurrentColumn, SelectedCells };

struct TFindParams {
    QString Text;
    TFindDirection Direction = TFindDirection::ForwardTopToBottom;
    TFindScope Scope = TFindScope::AllCells;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool MatchFirst = false;
    bool IgnoreHTML = false;
    bool FixedCells = false;
    bool Wildcards = false;
    bool operator==(const TFindParams&) const = default;
};

// Decides whether one cell text matches.
//
// Plain search: the text occurs anywhere in the cell; with MatchFirst the cell begins with it;
// with WholeWords the occurrence must not touch a letter, digit or underscore on either side.
// With Wildcards the text is a mask as for file names: '*' stands for any run of characters,
// '?' for exactly one, and the mask has to cover the whole cell, or with MatchFirst the
// beginning of it. A mask already fixes where its match begins and ends, so WholeWords does not
// apply to it. IgnoreHTML compares against the cell with every <...> tag removed (a '<' without
// a closing '>' is kept as text).
class GridTextMatcher {
public:
    explicit GridTextMatcher(const TFindParams& params);

    bool Matches(QStringView cell) const;

private:
    bool matchesText(QStringView text) const;
    static bool wildMatch(QStringView text, QStringView mask, Qt::CaseSensitivity cs, bool prefix);

    QString m_text;
    Qt::CaseSensitivity m_cs;
    bool m_wholeWords;
    bool m_matchFirst;
    bool m_ignoreHTML;
    bool m_wildcards;
    QStringMatcher m_matcher;
};

// Removes <...> tags; text without '<' comes back unchanged.
QString StripHTMLTags(QStringView text);

struct TFindResult {
    bool Found = false;
    int Col = -1;
    int Row = -1; // real row
};

// Where a search begins, relative to the current cell.
enum class TFindStart {
    AtCurrent,    // the current cell itself may be the hit
    AfterCurrent, // the next cell after it in the search direction
    FromEdge,     // the first cell of the direction (the scope still follows the current cell)
};

// Finds the next matching cell in the direction and scope of the parameters. curRow is a real
// row; -1 for curCol or curRow means that there is no current cell: the search then starts at
// the edge, and the current-row and current-column scopes find nothing. isSelected tells the
// SelectedCells scope which cells are selected (col, real row).
TFindResult FindInGrid(const StringGrid& grid, const TFindParams& params, int curCol, int curRow,
                       TFindStart start,
                       const std::function<bool(int col, int realRow)>& isSelected = {});
