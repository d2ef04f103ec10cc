#pragma once
// Shows a StringGrid in a QTableView. The fixed title row becomes the horizontal header, so
// model row r is the grid's display row r + FixedRows. Colours and alignment are asked of the
// grid's paint callbacks for each cell as it is shown.

#include "platform/grid/StringGrid.h"

#include <QAbstractTableModel>
#include <QFont>

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Tooltip and accessible description are the comment; this role tells the delegate to
    // draw the comment mark.
    static constexpr int HasCommentRole = Qt::UserRole + 1;
    // The longest text that a cell, a title or a tooltip shows; a longer one is cut and ends in
    // an ellipsis.
    static constexpr int MaxShownLength = 8192;
    static QString ShownText(QStringView text);

    explicit GridModel(StringGrid* grid, QObject* parent = nullptr);

    StringGrid* Grid() const { return m_grid; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Real grid row of a model row, and back (-1 when the row is fixed or filtered out).
    int RealRow(int modelRow) const;
    int ModelRow(int realRow) const;

    // Fonts used for cells and for the title row; bold is applied on top when a callback asks.
    void SetFonts(const QFont& cellFont, const QFont& titleFont);

private:
    void onLayoutChanged();
    void onCellChanged(int col, int row);
    QVariant lookData(int col, int realRow, int role, bool title) const;

    StringGrid* m_grid;
    // What the view was last told: rows and fixed rows as of the last reset.
    int m_rows = 0;
    int m_fixed = 0;
    QFont m_cellFont;
    QFont m_titleFont;
};
