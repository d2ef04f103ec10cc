#pragma once
// The "HTML Settings" dialog: edits the HTML writer's settings of a grid. OK stores them in the
// grid's options, where they shape every later HTML export of the run; Cancel leaves them.

#include "platform/grid/GridOptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class StringGrid;

class HTMLSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit HTMLSettingsDialog(QWidget* parent = nullptr);

    // The grid whose Options.HTMLSettings the dialog edits.
    StringGrid* Grid = nullptr;

    // Shows the grid's settings, runs modally and on OK writes them back. True on OK. Without a
    // grid nothing is shown and the result is false.
    bool Execute();

    void SetSettings(const THTMLSettings& settings);
    THTMLSettings Settings() const;

private:
    QSpinBox* spnBorderSize;
    QSpinBox* spnCellSpacing;
    QSpinBox* spnCellPadding;
    QSpinBox* spnWidth;
    QLineEdit* edtTitle;
    QPlainTextEdit* memPrefixText;
    QPlainTextEdit* memSuffixText;
    QCheckBox* chkExportColors;
};
