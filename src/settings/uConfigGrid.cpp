/*
 * Wraps a table widget whose (column, row) addresses include a title row 0 and a title column 0,
 * so body cell (c, r) with c, r ≥ 1 is model cell (r − 1, c − 1), row 0 maps to the horizontal
 * header, column 0 maps to the vertical header, and (0, 0) is a label laid over the corner. The
 * delegate and cellItem both ask EditorType, which runs the OnGetEditorType callback. That answer
 * picks a combo box filled from ComboStrings or the default editor, and it sets the flags of each
 * item created lazily on first write. updateGeometries moves the corner label over the header
 * corner each time the layout changes.
 */
#include "settings/uConfigGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>

namespace {

class ConfigGridDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the grid's destruction deletes the delegate; m_grid is how every
    // override reaches ComboStrings and EditorType.
    explicit ConfigGridDelegate(TConfigGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = nullptr;
        // The editor is chosen when editing starts, from the callback's answer for this cell at
        // that moment.
        if (isCombo(index)) {
            auto* combo = new QComboBox(parent);
            combo->addItems(m_grid->ComboStrings());
            editor = combo;
        } else {
            // Any other cell gets Qt's default editor for its data, a line edit for text.
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        }
        // An editor has no label beside it; screen readers name it by its column title.
        if (editor)
            editor->setAccessibleName(
                m_grid->model()->headerData(index.column(), Qt::Horizontal).toString());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Both checks are needed: a combo editor is only treated as one while the cell still asks
        // for a combo list, otherwise Qt's default handling applies.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && isCombo(index))
            combo->setCurrentIndex(combo->findText(index.data().toString()));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && isCombo(index)) {
            // Nothing chosen (a cell whose text is none of the items) keeps the cell's text.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText());
        } else {
            QStyledItemDelegate::setModelData(editor, model, index);
        }
    }

private:
    bool isCombo(const QModelIndex& index) const {
        // Model indexes are 0-based without the title row and column, so model cell (row 2, column
        // 0) is asked as EditorType(1, 3).
        return m_grid->EditorType(index.column() + 1, index.row() + 1) == edComboList;
    }

    TConfigGrid* m_grid;
};

// A check box cell has no text of its own; screen readers name it by its column title.
class ConfigGridItem : public QTableWidgetItem {
public:
    // Only for check box cells with empty text inside a table; any other role or cell falls
    // through to the stored data.
    QVariant data(int role) const override {
        if (role == Qt::AccessibleTextRole && flags().testFlag(Qt::ItemIsUserCheckable) &&
            text().isEmpty() && tableWidget()) {
            if (const QTableWidgetItem* title = tableWidget()->horizontalHeaderItem(column()))
                return title->text();
        }
        return QTableWidgetItem::data(role);
    }
};

} // namespace

// The corner label is a child of the table, so it is deleted with it and drawn over the viewport
// once raised.
TConfigGrid::TConfigGrid(QWidget* parent) : QTableWidget(parent), m_corner(new QLabel(this)) {
    setItemDelegate(new ConfigGridDelegate(this));
    // Tab and Shift+Tab move focus out of the table instead of from cell to cell.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    // EditKeyPressed is the platform edit key (F2), and AnyKeyPressed opens the editor with the
    // typed character.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setCornerButtonEnabled(false);
    // Clicking a title does not select its whole row or column.
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Rows as high as a line of text, so that the small dialog shows as many as it can.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_corner->setObjectName(QStringLiteral("corner"));
    m_corner->setAlignment(Qt::AlignCenter);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Button);
    // Raised so that the corner label stays above the headers and viewport that Qt lays out under
    // it.
    m_corner->raise();
}

void TConfigGrid::SetColCount(int cols) {
    // The count includes the title column: SetColCount(5) gives 4 table columns, and 1, 0 or a
    // negative count all give none.
    setColumnCount(std::max(0, cols - 1));
}

void TConfigGrid::SetRowCount(int rows) {
    setRowCount(std::max(0, rows - 1));
}

QString TConfigGrid::Cells(int col, int row) const {
    // col may equal columnCount() because of the offset: with 4 table columns the valid addresses
    // run 0 to 4.
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount())
        return {};
    if (col == 0 && row == 0)
        return m_corner->text();
    // A header or body cell that was never written has no item and reads as an empty string.
    const QTableWidgetItem* it = row == 0   ? horizontalHeaderItem(col - 1)
                                 : col == 0 ? verticalHeaderItem(row - 1)
                                            : item(row - 1, col - 1);
    return it ? it->text() : QString();
}

// Only body cells; a title cell or an address past the end returns null.
QTableWidgetItem* TConfigGrid::cellItem(int col, int row) {
    if (col < 1 || row < 1 || col > columnCount() || row > rowCount())
        return nullptr;
    QTableWidgetItem* it = item(row - 1, col - 1);
    // The item is created on first access, with flags that the editor callback chooses: check box
    // cells are checkable and not editable, all others editable.
    if (!it) {
        it = new ConfigGridItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        flags |= EditorType(col, row) == edCheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        it->setFlags(flags);
        // The table takes ownership of the new item.
        setItem(row - 1, col - 1, it);
    }
    return it;
}

void TConfigGrid::SetCells(int col, int row, const QString& text) {
    if (col < 0 || row < 0 || col > columnCount() || row > rowCount())
        return;
    if (col == 0 && row == 0) {
        m_corner->setText(text);
        // Recomputing the layout also resets the corner label's geometry through the override
        // below.
        updateGeometries();
    } else if (row == 0) {
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
    } else if (col == 0) {
        setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
    } else {
        // Never null here: the cases above leave only col, row ≥ 1, and the range check at the top
        // bounds them from above.
        cellItem(col, row)->setText(text);
    }
}

bool TConfigGrid::HasCheckBox(int col, int row) const {
    // Reads without creating an item, so a cell that was never touched reports no check box.
    const QTableWidgetItem* it = col >= 1 && row >= 1 ? item(row - 1, col - 1) : nullptr;
    return it && it->flags().testFlag(Qt::ItemIsUserCheckable);
}

void TConfigGrid::AddCheckBox(int col, int row, bool state) {
    QTableWidgetItem* it = cellItem(col, row);
    if (!it)
        return;
    // Turns any body cell into a check box, even one first created as editable text.
    it->setFlags((it->flags() & ~Qt::ItemIsEditable) | Qt::ItemIsUserCheckable);
    it->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

void TConfigGrid::SetCheckBoxState(int col, int row, bool state) {
    // A cell without a check box is left as it is; no check box is added.
    if (HasCheckBox(col, row))
        item(row - 1, col - 1)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

bool TConfigGrid::GetCheckBoxState(int col, int row) const {
    return HasCheckBox(col, row) && item(row - 1, col - 1)->checkState() == Qt::Checked;
}

void TConfigGrid::AutoSizeColumns(int padding) {
    // Each column is first fitted to its content, then widened: 60 px of text with padding 8 gives
    // 68 px.
    resizeColumnsToContents();
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, columnWidth(c) + padding);
}

TEditorType TConfigGrid::EditorType(int col, int row) const {
    // With no handler, or one that leaves the value alone, the cell gets a line edit.
    TEditorType editor = edNormal;
    if (OnGetEditorType)
        OnGetEditorType(col, row, editor);
    return editor;
}

// Outside editing there is no open editor, so nothing is done.
void TConfigGrid::CommitEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData goes through the delegate's setModelData, so a combo cell keeps its text when
        // nothing is chosen; NoHint closes the editor without moving to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TConfigGrid::updateGeometries() {
    // The base class sizes the headers first; the label then copies their current sizes.
    QTableWidget::updateGeometries();
    const int f = frameWidth();
    // The label covers the vertical header's width and the horizontal header's height, inset by
    // the frame; a hidden header contributes zero in that direction.
    m_corner->setGeometry(f, f, verticalHeader()->isVisible() ? verticalHeader()->width() : 0,
                          horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0);
    m_corner->raise();
}
