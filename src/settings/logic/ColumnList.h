#pragma once
// What the column manager decides without a window: the text of each line of its check list,
// and how a confirmed column table is brought into the grid's title row and hidden columns.

#include "common/uTypes.h"

#include <QString>
#include <QStringList>

class StringGrid;

// The five-character alignment mark of a list line: "L    ", "  C  " or "    R".
QString AlignmentIndicator(TAlignment align);

// One line of the list: the title filled with blanks up to titleWidth characters, then
// "   |", the alignment mark and "|". A title longer than titleWidth is kept whole.
QString ColumnItemText(const tyColum& column, int titleWidth);

// The lines of a whole table, every title filled up to the longest one, so that the bars and
// marks line up in a fixed-pitch font.
QStringList ColumnItemTexts(const tyColums& columns);

// Shows every column again, then from the last column to the first writes the column's title
// into the title row (row 0) and hides it when the table says so. Going from the last column
// down means that no column left of the one being written is hidden yet. Columns beyond the
// grid's or the table's end are left alone.
void ApplyColumnsToGrid(StringGrid& grid, const tyColums& columns);
