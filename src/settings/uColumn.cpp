/*
 * Builds the dialog that edits one column entry and sizes it to fit its controls. The constructor
 * creates a top panel with the title field, the hidden box and three exclusive alignment buttons,
 * plus a bottom panel with OK and Cancel. FormCreate then fixes the dialog's size. LoadColumn and
 * StoreColumn copy between an entry and the controls, and EditColumn runs the dialog so that
 * StoreColumn is called only after OK.
 */
#include "settings/uColumn.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The narrowest width the dialog gets; it grows only when the controls' minimum size needs more.
constexpr int kDesignedWidth = 267;

// Makes a checkable tool button with a theme icon beside its text, at least 75 pixels wide.
QToolButton* alignmentButton(QWidget* parent, const char* name, const QString& caption,
                             const QString& theme) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setCheckable(true);
    b->setIcon(QIcon::fromTheme(theme));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setMinimumWidth(75);
    return b;
}

} // namespace

TfrmColumn::TfrmColumn(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmColumn"));
    setWindowTitle(QStringLiteral("Column"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));

    lblTitle = new QLabel(QStringLiteral("&Title"), pnlTop);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    edtTitle = new QLineEdit(pnlTop);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    // A title is taken as it stands: the line edit would cut one beyond 32,767 characters, also
    // one the user never touched.
    edtTitle->setMaxLength(std::numeric_limits<int>::max());
    // The buddy makes the label's &T mnemonic move the focus into the edit.
    lblTitle->setBuddy(edtTitle);

    chkHidden = new QCheckBox(QStringLiteral("&Hidden"), pnlTop);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));

    lblAlignment = new QLabel(QStringLiteral("Alignment"), pnlTop);
    lblAlignment->setObjectName(QStringLiteral("lblAlignment"));
    pnlAlignment = new QWidget(pnlTop);
    pnlAlignment->setObjectName(QStringLiteral("pnlAlignment"));
    pnlAlignment->setAccessibleName(QStringLiteral("Alignment"));
    sbtLeft = alignmentButton(pnlAlignment, "sbtLeft", QStringLiteral("&Left"),
                              QStringLiteral("format-justify-left"));
    sbtCentre = alignmentButton(pnlAlignment, "sbtCentre", QStringLiteral("&Centre"),
                                QStringLiteral("format-justify-center"));
    sbtRight = alignmentButton(pnlAlignment, "sbtRight", QStringLiteral("&Right"),
                               QStringLiteral("format-justify-right"));
    // The exclusive group lets only one alignment button be checked at a time, and clicking the
    // checked one does not uncheck it.
    grpAlignment = new QButtonGroup(this);
    grpAlignment->setExclusive(true);
    grpAlignment->addButton(sbtLeft);
    grpAlignment->addButton(sbtCentre);
    grpAlignment->addButton(sbtRight);
    // Left starts checked, so one button is always checked and StoreColumn always sets an
    // alignment.
    sbtLeft->setChecked(true);
    auto* alignRow = new QHBoxLayout(pnlAlignment);
    alignRow->setContentsMargins(0, 0, 0, 0);
    alignRow->addWidget(sbtLeft);
    // The stretches push Centre to the middle and Right to the right edge of the row.
    alignRow->addStretch(1);
    alignRow->addWidget(sbtCentre);
    alignRow->addStretch(1);
    alignRow->addWidget(sbtRight);

    auto* top = new QVBoxLayout(pnlTop);
    // No margin below the alignment row: the button bar's own margin makes the gap.
    top->setContentsMargins(8, 8, 8, 0);
    top->setSpacing(2);
    top->addWidget(lblTitle);
    top->addWidget(edtTitle);
    top->addSpacing(8);
    top->addWidget(chkHidden);
    top->addSpacing(8);
    top->addWidget(lblAlignment);
    top->addWidget(pnlAlignment);
    // This stretch would leave room under the alignment row, but FormCreate cuts the dialog off at
    // the row instead.
    top->addStretch(1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    bbtOk = new QPushButton(QStringLiteral("OK"), pnlBottom);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    // Enter in the title field presses OK.
    bbtOk->setDefault(true);
    bbtCancel = new QPushButton(QStringLiteral("Annuler"), pnlBottom);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 8, 8, 8);
    bottom->addStretch(1);
    bottom->addWidget(bbtOk);
    bottom->addWidget(bbtCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // There is no outer margin or spacing, so the panels' own margins set the gaps.
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlBottom);

    connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

TfrmColumn::~TfrmColumn() = default;

void TfrmColumn::FormCreate() {
    // If the controls' minimum width is 240, the dialog is 267 wide; at 300 it is 300.
    const int width = std::max(kDesignedWidth, minimumSizeHint().width());
    // Lay the upper panel out once so that the alignment row's place is known; the panel starts
    // at the top of the dialog. The form is not shown yet, so its layout is set by hand.
    pnlTop->setGeometry(0, 0, width, pnlTop->sizeHint().height());
    // Places the panel's children inside the panel, so the position of pnlAlignment read below is
    // its laid-out one.
    pnlTop->layout()->setGeometry(pnlTop->rect());
    const int alignmentBottom = pnlAlignment->y() + pnlAlignment->height();
    // The height stops at the bottom edge of the alignment row, dropping the top panel's stretch,
    // and then adds the bottom panel's preferred height.
    setFixedSize(width, alignmentBottom + pnlBottom->sizeHint().height());
}

void TfrmColumn::LoadColumn(const tyColum& column) {
    edtTitle->setText(column.Title);
    chkHidden->setChecked(column.Hidden);
    // An alignment outside the three leaves whichever button is already checked, which is Left on
    // a new dialog.
    if (column.HAlign == taLeftJustify)
        sbtLeft->setChecked(true);
    else if (column.HAlign == taRightJustify)
        sbtRight->setChecked(true);
    else if (column.HAlign == taCenter)
        sbtCentre->setChecked(true);
}

void TfrmColumn::StoreColumn(tyColum& column) const {
    column.Title = edtTitle->text();
    column.Hidden = chkHidden->isChecked();
    // Exactly one button is checked, so this chain always assigns HAlign.
    if (sbtLeft->isChecked())
        column.HAlign = taLeftJustify;
    else if (sbtCentre->isChecked())
        column.HAlign = taCenter;
    else if (sbtRight->isChecked())
        column.HAlign = taRightJustify;
}

void EditColumn(tyColum& column, QWidget* parent) {
    // The dialog lives on the stack; on Cancel or close the entry is left as it was.
    TfrmColumn dialog(parent);
    dialog.LoadColumn(column);
    if (dialog.exec() == QDialog::Accepted)
        dialog.StoreColumn(column);
}
