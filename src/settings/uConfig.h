#pragma once
// The configuration dialog: the label texts the reader looks for in each language, the column
// table and the colours of the message types, all written to the settings file at OK.
//
// OK writes every value, changed or not, in one save of the settings file: all of it or,
// when the save fails, nothing, and then the main window's colours stay as they were too.
// The column rows and labels take effect at the next start and the next file opened; the
// colours at once. "Annuler", Esc and the close box write and change nothing.

#include "common/uTypes.h"
#include "settings/uConfigData.h"
#include "settings/uConfigGrid.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class TConfigColorsPage;

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    // iniPath: the settings file, read by FillConstants.
    explicit TfrmConfig(const QString& iniPath, QWidget* parent = nullptr);

    void FillConstants();
    void FillColumns();
    // The samples of the Colors page from a colour table.
    void ShowColors(const tyColors& colors);

    void asgColumnsGetEditorType(int ACol, int ARow, TEditorType& AEditor) const;
    void bbtResetClick();

    // What the pages hold now, as OK writes it.
    TConfigValues Values() const;

    // The dialog's own copy of the column table; Reset rebuilds it, nothing copies it back.
    tyColums FLocColumns;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* tshConstants = nullptr;
    TConfigGrid* asgConst = nullptr;
    QWidget* tshColumns = nullptr;
    TConfigGrid* asgColumns = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* bbtCancel = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* bbtReset = nullptr;
    TConfigColorsPage* tshCouleurs = nullptr;

    void done(int r) override;

private:
    TConfigLabels labels() const;
    void showLabels(const TConfigLabels& labels);

    QString FFicherINI;
};

// The Configuration command: shows the dialog on a copy of pColumns and on pColors, and at OK
// saves the settings file iniPath and then puts the new colours into pColors. A failed save
// raises EWriteError ("Unable to write to <path>") after the dialog is gone, with the file and
// pColors as they were.
void ShowConfig(const tyColums& pColumns, tyColors& pColors, const QString& iniPath,
                QWidget* parent = nullptr);
