#pragma once
// Row filtering of the message grid without any widget: the filter panel builds a list of
// conditions, this turns them into the list of data rows that pass.
//
// Equality and order compare typed cells by their value (integers as integers, dates and times
// as dates and times; the value the user typed is read in the regional formats), every other
// cell by its text. Contains, Begins With and Ends With always look at the text the user sees,
// so "2023" finds the dates of that year whatever the date format. True/False keeps the rows
// whose cell is not empty.

#include "platform/grid/StringGrid.h"

#include <QString>
#include <QStringList>

#include <vector>

class Regional;

enum class TFilterOperation {
    Equal,
    NotEqual,
    Contains,
    BeginsWith,
    EndsWith,
    SmallerThen,
    LargerThen,
    SmallerOrEqual,
    LargerOrEqual,
    TrueFalse,
};

// How a condition joins the result of the conditions before it.
enum class TFilterOperator { And, Or };

struct TFilterCondition {
    int Column = -1; // none chosen: the condition is left out
    bool CaseSensitive = false;
    TFilterOperation Operation = TFilterOperation::Equal;
    QString Value;
    TFilterOperator Operator = TFilterOperator::And; // ignored on the first condition
    bool operator==(const TFilterCondition&) const = default;
};

using TFilterConditions = std::vector<TFilterCondition>;

struct TFilterResult {
    bool Ok = true;
    QString Error;         // why nothing was filtered, when Ok is false
    bool ShowAll = false;  // no condition names a column: every row is shown
    std::vector<int> Rows; // ascending real indexes of the data rows that pass
};

// Evaluates the conditions strictly left to right: ((c1 op2 c2) op3 c3) ... over the data rows.
TFilterResult EvaluateFilter(const StringGrid& grid, const TFilterConditions& conditions,
                             const Regional& regional);

// Evaluates and puts the result on the grid (SetRowFilter, or ClearRowFilter when every row
// is shown). On failure the grid is left as it was and the message is returned in error.
bool ApplyGridFilter(StringGrid& grid, const TFilterConditions& conditions,
                     const Regional& regional, QString& error);

// The kind of value a column holds: the kind of its first typed data cell, text otherwise.
CellKind ColumnKind(const StringGrid& grid, int col);

// Up to limit distinct texts of a column's data rows, in the column's natural order (by value
// for typed columns, alphabetically otherwise). The scan stops once limit texts were found.
QStringList DistinctColumnValues(const StringGrid& grid, int col, int limit);

// The name of a column for the user: its title from the title row, or its number (1-based)
// when there is no title row or the title is blank.
QString FilterColumnTitle(const StringGrid& grid, int col);
