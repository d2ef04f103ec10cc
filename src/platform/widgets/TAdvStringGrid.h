#pragma once
// The message grid widget: a QTableView over a StringGrid. Row 0 is shown as the header row
// (it stays in view while scrolling) once the grid has one fixed row; cells with a comment
// carry a small mark in their top-right corner and show the comment as their tooltip.

#include "platform/grid/StringGrid.h"
#include "platform/widgets/GridModel.h"

#include <QTableView>

class TAdvStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TAdvStringGrid(QWidget* parent = nullptr);
    ~TAdvStringGrid() override;

    StringGrid& Grid() { return *m_grid; }
    const StringGrid& Grid() const { return *m_grid; }
    GridModel* Model() const { return m_model; }

    // Each column, the title row included, to its widest text plus padding pixels. Only the
    // longest texts of each column are measured, so a million rows size in milliseconds.
    void AutoSizeColumns(bool doFixedCols, int padding);

    // Current cell in grid coordinates (real row; -1 when there is none).
    int Col() const;
    int Row() const;
    // Makes a cell current and selected and scrolls it into view. A fixed row cell scrolls the
    // view to its column.
    void GotoCell(int col, int realRow);
    // Whether a data cell is in the selection.
    bool IsSelected(int col, int realRow) const;

private:
    void applyLayout();

    StringGrid* m_grid;
    GridModel* m_model;
};
