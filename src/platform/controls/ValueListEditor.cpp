/*
 * Shows key/value pairs in a QTableWidget whose public row numbers count the header as row 0, so
 * every method shifts by one between those numbers and table rows. keyItem makes key cells without
 * the editable flag and valueItem makes value cells with it, whichever path creates the cell.
 */
#include "platform/controls/ValueListEditor.h"

#include <QHeaderView>

TValueListEditor::TValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
    verticalHeader()->hide();
    // Row height comes from the font: a 16-pixel font gives 24-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Typing any key on a selected value starts editing it; key cells ignore every trigger because
    // they lack ItemIsEditable.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Inside a dialog Tab should move on to the next control, not walk the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    SetTitleCaptions(tr("Key"), tr("Value"));
}

void TValueListEditor::SetTitleCaptions(const QString& keyTitle, const QString& valueTitle) {
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

QTableWidgetItem* TValueListEditor::keyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* TValueListEditor::valueItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

int TValueListEditor::InsertRow(const QString& keyName, const QString& value, bool append) {
    int at = rowCount();
    if (!append)
        at = currentRow() >= 0 ? currentRow() : 0;
    insertRow(at);
    // The table takes ownership of its items.
    setItem(at, 0, keyItem(keyName));
    setItem(at, 1, valueItem(value));
    // Appending to an empty list inserts table row 0 and returns 1.
    return at + 1;
}

void TValueListEditor::DeleteRow(int row) {
    // RowCount() counts the title row, so for three pairs only 1 to 3 pass, and row 2 removes
    // table row 1.
    if (row < 1 || row >= RowCount())
        return;
    removeRow(row - 1);
}

QString TValueListEditor::Cells(int col, int row) const {
    if (col < 0 || col > 1)
        return {};
    if (row == 0) {
        const QTableWidgetItem* title = horizontalHeaderItem(col);
        return title ? title->text() : QString();
    }
    const QTableWidgetItem* cell = (row > 0 && row < RowCount()) ? item(row - 1, col) : nullptr;
    return cell ? cell->text() : QString();
}

void TValueListEditor::SetCells(int col, int row, const QString& text) {
    if (col < 0 || col > 1 || row < 0 || row >= RowCount())
        return;
    if (row == 0) {
        if (QTableWidgetItem* title = horizontalHeaderItem(col))
            title->setText(text);
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, col))
        cell->setText(text);
    else
        setItem(row - 1, col, col == 0 ? keyItem(text) : valueItem(text));
}

void TValueListEditor::CommitEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // commitData stores the editor's text in the item, then NoHint closes the editor without
        // moving to another cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
