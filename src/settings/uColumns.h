#pragma once
// The column manager: a check list of the grid's twelve columns (ticked while shown, with each
// column's alignment), the column editor on one of them, and a reset to the built-in titles,
// visibility and alignments. It works on its own copy of the column table; only OK hands the
// copy back and brings the grid in line. Nothing is written to the settings file.

#include "common/uTypes.h"

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;
class TAdvStringGrid;

// Restores the built-in titles, hidden flags and alignments of a column table, keeping its
// field names and text widths (the main window's InitColumns without the settings file).
using TColumnDefaults = std::function<void(tyColums&)>;

class TfrmManageColumns : public QDialog {
    Q_OBJECT
public:
    // Works on a copy of `columns`. Without `initColumns` Reset restores the built-in defaults
    // directly.
    TfrmManageColumns(const tyColums& columns, TColumnDefaults initColumns,
                      QWidget* parent = nullptr);
    ~TfrmManageColumns() override;

    // The dialog's own table, as it stands.
    const tyColums& LocColumns() const { return FLocColumns; }

    void FillColumnList();
    void UpdateColumnButtons();

    // Event handlers, bound to their controls in the constructor.
    void FormShow();
    void chklbxColumnsClick();
    void chklbxColumnsKeyUp();
    void chklbxColumnsExit();
    void bbtEditClick();
    void bbtResetClick();

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedColumn() const;

    tyColums FLocColumns;
    TColumnDefaults FInitColumns;

    QListWidget* chklbxColumns = nullptr;
    QPushButton* bbtReset = nullptr;
    QPushButton* bbtEdit = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancek = nullptr;
};

// The Columns command: runs the manager modally over `parent`. On OK `columns` becomes the
// dialog's table, every grid column is shown again, the titles go into the title row and the
// hidden columns are hidden; the grid is repainted so the new alignments show.
void ManageColumns(TAdvStringGrid* grid, tyColums& columns, const TColumnDefaults& initColumns = {},
                   QWidget* parent = nullptr);
