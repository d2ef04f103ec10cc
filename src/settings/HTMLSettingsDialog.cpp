/*
 * Builds the HTML settings dialog and moves a THTMLSettings value between its controls and a
 * grid's options. The constructor only creates and lays out the controls. SetSettings fills them,
 * Settings reads them back into a new value, and Execute chains the two around the modal run, so
 * the grid changes only when OK ends the dialog.
 */
#include "settings/HTMLSettingsDialog.h"

#include "platform/grid/StringGrid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Creates a named spin box with the given range; a value set later through setValue is clamped to
// that range.
QSpinBox* makeSpin(QWidget* parent, const char* name, int min, int max,
                   const QString& suffix = {}) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    spin->setSuffix(suffix);
    return spin;
}

QPlainTextEdit* makeMemo(QWidget* parent, const char* name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    // Tab moves to the next control instead of inserting a tab character into the text.
    memo->setTabChangesFocus(true);
    // Four lines are enough to see what surrounds the table; the memo scrolls for more.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 2 * memo->frameWidth() + 8);
    return memo;
}

} // namespace

HTMLSettingsDialog::HTMLSettingsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HTMLSettingsDialog"));
    setWindowTitle(tr("HTML Settings"));

    spnBorderSize = makeSpin(this, "spnBorderSize", 0, 100);
    spnCellSpacing = makeSpin(this, "spnCellSpacing", 0, 100);
    spnCellPadding = makeSpin(this, "spnCellPadding", 0, 100);
    // The width is a percentage from 1 to 100; the suffix is only shown after the number and is
    // not part of value().
    spnWidth = makeSpin(this, "spnWidth", 1, 100, QStringLiteral(" %"));
    edtTitle = new QLineEdit(this);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    memPrefixText = makeMemo(this, "memPrefixText");
    memSuffixText = makeMemo(this, "memSuffixText");
    chkExportColors = new QCheckBox(tr("Export colors"), this);
    chkExportColors->setObjectName(QStringLiteral("chkExportColors"));

    // QFormLayout makes each label the buddy of its field.
    auto* form = new QFormLayout;
    form->addRow(tr("Border size"), spnBorderSize);
    form->addRow(tr("Cell spacing"), spnCellSpacing);
    form->addRow(tr("Cell padding"), spnCellPadding);
    form->addRow(tr("Table width"), spnWidth);
    form->addRow(tr("Title"), edtTitle);
    form->addRow(tr("Text before the table"), memPrefixText);
    form->addRow(tr("Text after the table"), memSuffixText);
    // An empty label puts the check box in the field column, under the other fields.
    form->addRow(QString(), chkExportColors);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbtOK"));
    // Enter presses the default button, except in the memos, where it starts a new line.
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbtCancel"));
    // Both button roles end the modal run started in Execute with the matching result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void HTMLSettingsDialog::SetSettings(const THTMLSettings& settings) {
    spnBorderSize->setValue(settings.BorderSize);
    spnCellSpacing->setValue(settings.CellSpacing);
    spnCellPadding->setValue(settings.CellPadding);
    spnWidth->setValue(settings.Width);
    edtTitle->setText(settings.Title);
    memPrefixText->setPlainText(settings.PrefixText);
    memSuffixText->setPlainText(settings.SuffixText);
    chkExportColors->setChecked(settings.ExportColors);
}

// s is default-constructed, and these eight fields are the ones taken from the controls.
THTMLSettings HTMLSettingsDialog::Settings() const {
    THTMLSettings s;
    s.BorderSize = spnBorderSize->value();
    s.CellSpacing = spnCellSpacing->value();
    s.CellPadding = spnCellPadding->value();
    s.Width = spnWidth->value();
    s.Title = edtTitle->text();
    s.PrefixText = memPrefixText->toPlainText();
    s.SuffixText = memSuffixText->toPlainText();
    s.ExportColors = chkExportColors->isChecked();
    return s;
}

bool HTMLSettingsDialog::Execute() {
    if (!Grid)
        return false;
    // The controls are reloaded on every run, so edits abandoned with Cancel do not show up the
    // next time.
    SetSettings(Grid->Options.HTMLSettings);
    if (exec() != QDialog::Accepted)
        return false;
    // Replaces the grid's whole HTMLSettings value with the one read from the controls.
    Grid->Options.HTMLSettings = Settings();
    return true;
}
