#pragma once
// The column editor: one column's title, hidden flag and cell alignment. The entry it is given
// changes only when the user confirms with OK.

#include "common/uTypes.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmColumn : public QDialog {
    Q_OBJECT
public:
    explicit TfrmColumn(QWidget* parent = nullptr);
    ~TfrmColumn() override;

    // Puts the entry's title, hidden flag and alignment into the controls.
    void LoadColumn(const tyColum& column);
    // Writes the controls back into the entry; FieldDescr and TextMaxtWidth stay as they are.
    void StoreColumn(tyColum& column) const;

private:
    // Ends the dialog right under the alignment row and the button bar.
    void FormCreate();

    QWidget* pnlTop = nullptr;
    QLabel* lblTitle = nullptr;
    QLineEdit* edtTitle = nullptr;
    QCheckBox* chkHidden = nullptr;
    QLabel* lblAlignment = nullptr;
    QWidget* pnlAlignment = nullptr;
    QToolButton* sbtLeft = nullptr;
    QToolButton* sbtCentre = nullptr;
    QToolButton* sbtRight = nullptr;
    QButtonGroup* grpAlignment = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancel = nullptr;
};

// Runs the editor modally over `parent` on `column`, which changes only on OK.
void EditColumn(tyColum& column, QWidget* parent = nullptr);
