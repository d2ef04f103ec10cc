/*
 * Formats the column manager's list lines and writes a confirmed column table into a grid.
 */
#include "settings/logic/ColumnList.h"

#include "platform/grid/StringGrid.h"

#include <algorithm>

QString AlignmentIndicator(TAlignment align) {
    // Left alignment and any value outside the switch fall through to the left mark.
    switch (align) {
    case taRightJustify:
        return QStringLiteral("    R");
    case taCenter:
        return QStringLiteral("  C  ");
    case taLeftJustify:
        break;
    }
    return QStringLiteral("L    ");
}

QString ColumnItemText(const tyColum& column, int titleWidth) {
    return column.Title.leftJustified(titleWidth, QLatin1Char(' ')) + QStringLiteral("   |") +
           AlignmentIndicator(column.HAlign) + QLatin1Char('|');
}

QStringList ColumnItemTexts(const tyColums& columns) {
    qsizetype width = 0;
    // An empty table gives width 0 and an empty list.
    for (const tyColum& c : columns)
        width = std::max(width, c.Title.size());
    QStringList items;
    items.reserve(columns.size());
    for (const tyColum& c : columns)
        items.append(ColumnItemText(c, static_cast<int>(width)));
    return items;
}

void ApplyColumnsToGrid(StringGrid& grid, const tyColums& columns) {
    grid.UnHideColumnsAll();
    // The count is the shorter of grid and table; with an empty table nothing happens after
    // UnHideColumnsAll.
    const int count = std::min(grid.ColCount(), static_cast<int>(columns.size()));
    for (int c = count - 1; c >= 0; --c) {
        grid.SetCells(c, 0, columns[c].Title);
        if (columns[c].Hidden)
            grid.HideColumn(c);
    }
}
