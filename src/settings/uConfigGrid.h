#pragma once
// The grids of the configuration dialog: tables whose first row and first column hold fixed
// titles. The titles are the table's header sections (the corner holds the first row's first
// title), so a screen reader names every cell by its row and its column, and the arrow keys move
// only between cells that can be edited. The dialog addresses every cell, the fixed ones
// included, by (column, row), with the titles in row 0 and column 0.
//
// Each editable cell gets the editor that OnGetEditorType names (a line edit when there is no
// handler): a line edit (typing or F2 opens it, Enter keeps the text), a check box (Space
// toggles it) or a drop-down list of the grid's combo strings (F2 or typing opens it, the arrow
// keys choose, Enter keeps the choice). Tab leaves the grid, so that it is no keyboard trap.

#include <QStringList>
#include <QTableWidget>

#include <functional>

class QLabel;

enum TEditorType { edNormal, edCheckBox, edComboList };

class TConfigGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TConfigGrid(QWidget* parent = nullptr);

    // Counts include the fixed row and column.
    void SetColCount(int cols);
    void SetRowCount(int rows);
    int ColCount() const { return columnCount() + 1; }
    int RowCount() const { return rowCount() + 1; }

    // Out of range: empty text, and a write does nothing.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    bool HasCheckBox(int col, int row) const;
    void AddCheckBox(int col, int row, bool state);
    void SetCheckBoxState(int col, int row, bool state);
    bool GetCheckBoxState(int col, int row) const;

    void ClearComboString() { m_comboStrings.clear(); }
    void AddComboString(const QString& text) { m_comboStrings.append(text); }
    const QStringList& ComboStrings() const { return m_comboStrings; }

    // Each column to its widest text plus padding pixels; the fixed column sizes itself.
    void AutoSizeColumns(int padding);

    // Asked for each editable cell; editor comes in as edNormal.
    std::function<void(int col, int row, TEditorType& editor)> OnGetEditorType;
    TEditorType EditorType(int col, int row) const;

    // Keeps the text of an editor that is still open, so that a dialog closed by Enter or a
    // click elsewhere keeps what the user typed.
    void CommitEdit();

protected:
    void updateGeometries() override;

private:
    QTableWidgetItem* cellItem(int col, int row);

    QLabel* m_corner;
    QStringList m_comboStrings;
};
