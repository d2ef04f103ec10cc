/*
 * Adapts a StringGrid to a table model: model rows are the grid's display rows after the fixed
 * ones, turned into real grid rows by RealRow for data and back by ModelRow for change notices.
 * Row counts are cached and refreshed only by a model reset on the grid's layoutChanged, while
 * cellChanged becomes headerDataChanged for a fixed row or dataChanged for a shown one. Texts pass
 * through ShownText, and look roles come from the grid's CellAlignment and CellLook.
 */
#include "platform/widgets/GridModel.h"

#include "platform/widgets/ColorConvert.h"

#include <QBrush>

GridModel::GridModel(StringGrid* grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {
    m_rows = m_grid->DisplRowCount() - m_grid->FixedRows();
    m_fixed = m_grid->FixedRows();
    connect(m_grid, &StringGrid::layoutChanged, this, &GridModel::onLayoutChanged);
    connect(m_grid, &StringGrid::cellChanged, this, &GridModel::onCellChanged);
}

QString GridModel::ShownText(QStringView text) {
    // Laying a text out costs time in its length at every paint, so a cell of some megabytes
    // would stall the window for seconds each time it is drawn. The whole text stays in the grid
    // for finding, filtering and every export.
    if (text.size() <= MaxShownLength)
        return text.toString();
    // Example: a text of 10000 characters keeps its first 8191 and adds the ellipsis, 8192 in all;
    // when the 8191st is a high surrogate only 8190 are kept, so a surrogate pair is not split.
    qsizetype keep = MaxShownLength - 1;
    if (text[keep - 1].isHighSurrogate())
        --keep;
    return text.first(keep).toString() + QChar(0x2026);
}

void GridModel::SetFonts(const QFont& cellFont, const QFont& titleFont) {
    m_cellFont = cellFont;
    m_titleFont = titleFont;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid->ColCount();
}

// Bounds are checked against the cached count, not the grid's current one, so indices from the
// view stay within what the view was told.
int GridModel::RealRow(int modelRow) const {
    if (modelRow < 0 || modelRow >= m_rows)
        return -1;
    // The grid may have changed under its update lock since the view last heard of it; the
    // row is then simply not there any more.
    const int real = m_grid->RealRowIndex(modelRow + m_fixed);
    return real >= m_grid->FixedRows() ? real : -1;
}

// Example with one fixed row: a real row at display index 5 is model row 4; a fixed real row, a
// row with display index -1, or one beyond the cached count gives -1.
int GridModel::ModelRow(int realRow) const {
    if (realRow < m_fixed)
        return -1;
    const int displ = m_grid->DisplRowIndex(realRow);
    if (displ < 0)
        return -1;
    const int row = displ - m_fixed;
    return row < m_rows ? row : -1;
}

QVariant GridModel::lookData(int col, int realRow, int role, bool title) const {
    switch (role) {
    case Qt::TextAlignmentRole: {
        const TAlignment a = m_grid->CellAlignment(col, realRow);
        Qt::Alignment h = Qt::AlignLeft;
        if (a == taRightJustify)
            h = Qt::AlignRight;
        else if (a == taCenter)
            h = Qt::AlignHCenter;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const TCellLook look = m_grid->CellLook(col, realRow);
        return look.HasBrush ? QVariant(QBrush(ToQColor(look.Brush))) : QVariant();
    }
    case Qt::ForegroundRole: {
        const TCellLook look = m_grid->CellLook(col, realRow);
        return look.HasFont ? QVariant(QBrush(ToQColor(look.Font))) : QVariant();
    }
    case Qt::FontRole: {
        const TCellLook look = m_grid->CellLook(col, realRow);
        QFont f = title ? m_titleFont : m_cellFont;
        if (look.Bold)
            f.setBold(true);
        return f;
    }
    default:
        return {};
    }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int real = RealRow(index.row());
    if (real < 0)
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return ShownText(m_grid->CellView(col, real));
    // The comment is the tooltip for the eye and the description for a screen reader.
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return m_grid->HasComment(col, real) ? QVariant(ShownText(m_grid->Comment(col, real)))
                                             : QVariant();
    case HasCommentRole:
        return m_grid->HasComment(col, real);
    default:
        return lookData(col, real, role, false);
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_grid->ColCount())
        return {};
    // The header shows the title row only when both the cached and the grid's current fixed-row
    // count have one; otherwise it numbers columns from 1.
    if (m_fixed < 1 || m_grid->FixedRows() < 1) {
        if (role == Qt::DisplayRole)
            return QString::number(section + 1);
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return ShownText(m_grid->CellView(section, 0));
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return m_grid->HasComment(section, 0) ? QVariant(ShownText(m_grid->Comment(section, 0)))
                                              : QVariant();
    default:
        return lookData(section, 0, role, true);
    }
}

// A reset rather than row-by-row updates, since a filter or a new file can move every row; the
// cached counts change between begin and end.
void GridModel::onLayoutChanged() {
    beginResetModel();
    m_fixed = m_grid->FixedRows();
    m_rows = m_grid->DisplRowCount() - m_fixed;
    endResetModel();
}

// A change in a fixed row is a title change and goes to the header; a change in a row that is
// filtered out or beyond the cached count is dropped.
void GridModel::onCellChanged(int col, int row) {
    if (row < m_fixed) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const int mr = ModelRow(row);
    if (mr >= 0) {
        const QModelIndex i = index(mr, col);
        Q_EMIT dataChanged(i, i);
    }
}
