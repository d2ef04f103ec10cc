#include "settings/uColumns.h"

#include "platform/widgets/FixedPitchFont.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/logic/ColumnList.h"
#include "settings/uColumn.h"
#include "viewer/logic/uSettings.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The icons are linked in from a static library, whose resources need registering by hand.
static void InitColumnIcons() {
    Q_INIT_RESOURCE(columns);
}

namespace {

QPushButton* iconButton(QWidget* parent, const char* name, const QString& theme,
                        const QString& fallback, const QString& accessibleName,
                        const QString& toolTip) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon::fromTheme(theme, QIcon(fallback)));
    b->setFixedSize(25, 25);
    b->setAccessibleName(accessibleName);
    b->setToolTip(toolTip);
    return b;
}

} // namespace

TfrmManageColumns::TfrmManageColumns(const tyColums& columns, TColumnDefaults initColumns,
                                     QWidget* parent)
    : QDialog(parent), FLocColumns(columns), FInitColumns(std::move(initColumns)) {
    InitColumnIcons();
    setObjectName(QStringLiteral("frmManageColumns"));
    setWindowTitle(QStringLiteral("Manage Columns"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    chklbxColumns = new QListWidget(this);
    chklbxColumns->setObjectName(QStringLiteral("chklbxColumns"));
    chklbxColumns->setAccessibleName(QStringLiteral("Columns"));
    // Titles, bars and alignment marks line up only in a fixed-pitch font.
    chklbxColumns->setFont(FixedPitchFont());
    chklbxColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lines are not all of one width: a Chinese title is wider than the blanks that fill the
    // others up, so each line is measured on its own and none loses its alignment mark.

    bbtReset = iconButton(this, "bbtReset", QStringLiteral("edit-undo"),
                          QStringLiteral(":/icons/reset.svg"), QStringLiteral("Reset"),
                          QStringLiteral("Reset to default values"));
    bbtEdit = iconButton(this, "bbtEdit", QStringLiteral("document-edit"),
                         QStringLiteral(":/icons/edit.svg"), QStringLiteral("Edit"),
                         QStringLiteral("Edit the selected column"));
    bbtOk = new QPushButton(QStringLiteral("OK"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    bbtOk->setDefault(true);
    bbtCancek = new QPushButton(QStringLiteral("Annuler"), this);
    bbtCancek->setObjectName(QStringLiteral("bbtCancek"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(bbtReset);
    bar->addWidget(bbtEdit);
    bar->addStretch(1);
    bar->addWidget(bbtOk);
    bar->addWidget(bbtCancek);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(chklbxColumns, 1);
    layout->addLayout(bar);
    setFixedSize(QSize(240, 221).expandedTo(minimumSizeHint()));

    setTabOrder(chklbxColumns, bbtReset);
    setTabOrder(bbtReset, bbtEdit);
    setTabOrder(bbtEdit, bbtOk);
    setTabOrder(bbtOk, bbtCancek);

    connect(chklbxColumns, &QAbstractItemView::clicked, this,
            &TfrmManageColumns::chklbxColumnsClick);
    // Selection also changes without a click (arrow keys, a tool driving the list).
    connect(chklbxColumns, &QListWidget::itemSelectionChanged, this,
            &TfrmManageColumns::UpdateColumnButtons);
    chklbxColumns->installEventFilter(this);
    connect(bbtEdit, &QPushButton::clicked, this, &TfrmManageColumns::bbtEditClick);
    connect(bbtReset, &QPushButton::clicked, this, &TfrmManageColumns::bbtResetClick);
    connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbtCancek, &QPushButton::clicked, this, &QDialog::reject);

    FillColumnList();
    UpdateColumnButtons();
}

TfrmManageColumns::~TfrmManageColumns() {
    // The list loses the focus while it is torn down; this object is no filter by then.
    chklbxColumns->removeEventFilter(this);
}

void TfrmManageColumns::FillColumnList() {
    const QStringList texts = ColumnItemTexts(FLocColumns);
    chklbxColumns->clear();
    for (int i = 0; i < texts.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i], chklbxColumns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(FLocColumns[i].Hidden ? Qt::Unchecked : Qt::Checked);
    }
    chklbxColumns->setCurrentItem(nullptr);
    chklbxColumns->clearSelection();
}

int TfrmManageColumns::selectedColumn() const {
    const QList<QListWidgetItem*> selected = chklbxColumns->selectedItems();
    if (selected.isEmpty())
        return -1;
    return chklbxColumns->row(selected.first());
}

void TfrmManageColumns::UpdateColumnButtons() {
    bbtEdit->setEnabled(selectedColumn() >= 0);
}

void TfrmManageColumns::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TfrmManageColumns::FormShow() {
    UpdateColumnButtons();
}

void TfrmManageColumns::chklbxColumnsClick() {
    UpdateColumnButtons();
}

void TfrmManageColumns::chklbxColumnsKeyUp() {
    UpdateColumnButtons();
}

void TfrmManageColumns::chklbxColumnsExit() {
    const int count = std::min(chklbxColumns->count(), static_cast<int>(FLocColumns.size()));
    for (int i = 0; i < count; ++i)
        FLocColumns[i].Hidden = chklbxColumns->item(i)->checkState() != Qt::Checked;
}

bool TfrmManageColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chklbxColumns) {
        if (event->type() == QEvent::FocusOut)
            chklbxColumnsExit();
        else if (event->type() == QEvent::KeyRelease)
            chklbxColumnsKeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmManageColumns::bbtEditClick() {
    const int column = selectedColumn();
    if (column < 0 || column >= FLocColumns.size())
        return;
    // The editor shows the hidden flag as ticked now, also when the focus never left the list
    // (Edit reached from the keyboard or by an accessibility tool).
    chklbxColumnsExit();
    EditColumn(FLocColumns[column], this);
    FillColumnList();
    UpdateColumnButtons();
}

void TfrmManageColumns::bbtResetClick() {
    // "No" keeps the ticks as the user left them.
    chklbxColumnsExit();
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    QStringLiteral("Reset to default values ?"), QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setObjectName(QStringLiteral("ResetQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    if (box.exec() != QMessageBox::Yes)
        return;
    if (FInitColumns)
        FInitColumns(FLocColumns);
    else
        InitColumns(QString(), FLocColumns, false);
    FillColumnList();
    UpdateColumnButtons();
}

void TfrmManageColumns::accept() {
    // Enter on the list presses OK without taking the focus from the list, so the ticks are
    // read here too: what the user ticked is what OK applies.
    chklbxColumnsExit();
    QDialog::accept();
}

void ManageColumns(TAdvStringGrid* grid, tyColums& columns, const TColumnDefaults& initColumns,
                   QWidget* parent) {
    TfrmManageColumns dialog(columns, initColumns, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    columns = dialog.LocColumns();
    if (!grid)
        return;
    ApplyColumnsToGrid(grid->Grid(), columns);
    grid->viewport()->update();
}
