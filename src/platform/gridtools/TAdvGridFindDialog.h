#pragma once
// The find dialog of the message grid: a tool window beside the main window that stays open
// while the user works in the grid. Each "Ok" moves the current cell to the next occurrence.
//
// A search sequence is the run of "Ok" presses with the same settings while the current cell
// stays where the last hit put it; it starts at the current cell (which may itself be the first
// hit) and then goes on after each hit. After "No more occurrences" the next "Ok" starts over at
// the first cell of the direction.

#include "platform/gridtools/GridFind.h"

#include <QDialog>
#include <QItemSelection>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class TAdvStringGrid;

class TAdvGridFindDialog : public QDialog {
    Q_OBJECT
public:
    // parent is the main window: the dialog stays above it and is placed beside it.
    explicit TAdvGridFindDialog(QWidget* parent = nullptr);
    ~TAdvGridFindDialog() override;

    TAdvStringGrid* Grid() const;
    void SetGrid(TAdvStringGrid* grid);

    // When set, the dialog moves off the found cell after each hit.
    bool AutoPosition() const { return m_autoPosition; }
    void SetAutoPosition(bool on) { m_autoPosition = on; }

    // Shows the dialog without blocking, beside its parent window; raises it when it is open.
    void Execute();

    // The search as the controls describe it.
    TFindParams Params() const;

private:
    void OkClick();
    void ResetSequence();
    void RememberText(const QString& text);
    void PlaceBesideOwner();
    void MoveOffCell(int col, int realRow);
    void Inform(const QString& message);

    QPointer<TAdvStringGrid> m_grid;
    bool m_autoPosition = false;

    QComboBox* m_text = nullptr;
    QButtonGroup* m_direction = nullptr;
    QButtonGroup* m_scope = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_wholeWords = nullptr;
    QCheckBox* m_matchFirst = nullptr;
    QCheckBox* m_ignoreHTML = nullptr;
    QCheckBox* m_fixedCells = nullptr;
    QCheckBox* m_wildcards = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;

    // The running search sequence.
    TFindParams m_lastParams;
    int m_hits = 0;
    bool m_exhausted = false;
    TFindResult m_lastHit;
    int m_currentColAtHit = -1; // the grid's current cell right after the last hit
    int m_currentRowAtHit = -1;
    // Each hit selects the found cell, so the selected-cells scope keeps the selection that the
    // sequence started with.
    QItemSelection m_selection;
};
