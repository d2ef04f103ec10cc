#pragma once
// The filter panel of the message grid: the user builds a list of conditions (column, case,
// operation, value, and And/Or to the condition before), applies them to the grid, clears the
// list, or brings back the conditions of the filter in force ("active filter").
//
// The active filter always agrees with the grid: when the grid shows every row again (another
// file was opened, or anyone cleared its row filter), the panel forgets its active filter too.

#include "platform/gridtools/GridFilter.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class FilterValueCombo;
class TAdvStringGrid;

class TAdvGridFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit TAdvGridFilterPanel(QWidget* parent = nullptr);
    ~TAdvGridFilterPanel() override;

    // nullptr detaches: while detached the panel reads and changes no grid.
    void SetGrid(TAdvStringGrid* grid);
    TAdvStringGrid* Grid() const;

    // The conditions as the panel shows them, rows without a column included.
    TFilterConditions Conditions() const;
    // Replaces the shown conditions; an empty list leaves one empty row.
    void SetConditions(const TFilterConditions& conditions);

    // The conditions in force on the grid; empty when the grid shows every row.
    const TFilterConditions& ActiveFilter() const { return m_active; }
    // Forgets the active filter and lets the attached grid show every row again.
    void ResetActiveFilter();

Q_SIGNALS:
    // The user applied the conditions and the grid now shows the rows that pass.
    void OnApplyFilter();

private:
    struct ConditionRow {
        QComboBox* Operator = nullptr;
        QComboBox* Column = nullptr;
        QCheckBox* Case = nullptr;
        QComboBox* Operation = nullptr;
        FilterValueCombo* Value = nullptr;
        QToolButton* Add = nullptr;
        QToolButton* Remove = nullptr;
        std::array<QWidget*, 7> Widgets() const;
    };

    void ApplyClick();
    void ClearClick();
    void RestoreClick();
    bool Confirm(const QString& question);

    void insertRow(std::size_t at, const TFilterCondition& condition);
    void removeRow(std::size_t at);
    void discardRow(const ConditionRow& row);
    void relayoutRows();
    void fillColumnTitles(QComboBox* box) const;
    void columnChosen(const ConditionRow& row);
    void refreshColumnTitles();
    void gridLayoutChanged();
    void gridCellChanged(int col, int row);
    int columnCount() const;

    QPointer<TAdvStringGrid> m_grid;
    std::vector<ConditionRow> m_rows;
    TFilterConditions m_active;

    QLabel* m_title = nullptr;
    QLabel* m_lblColumn = nullptr;
    QLabel* m_lblCase = nullptr;
    QLabel* m_lblOperation = nullptr;
    QLabel* m_lblValue = nullptr;
    QGridLayout* m_conditionLayout = nullptr;
    QWidget* m_conditionHost = nullptr;
    QPushButton* m_btnApply = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnRestore = nullptr;
};
