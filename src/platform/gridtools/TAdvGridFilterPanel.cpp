/*
 * A filter panel widget: a scrollable grid of condition rows (operator, column, case, operation,
 * value, add, remove) above the Apply, Clear and Restore buttons. m_rows holds the rows in display
 * order. insertRow and removeRow change that vector, and relayoutRows then places every widget and
 * sets the tab order and accessible names from it, so signal handlers find their row by widget
 * pointer, not by index. ApplyClick reads the rows through Conditions, runs ApplyGridFilter and
 * keeps the conditions that name a column in m_active, which Restore puts back. SetGrid follows
 * the grid's layout and cell signals to keep column titles, value lists and m_active current.
 */
#include "platform/gridtools/TAdvGridFilterPanel.h"

#include "platform/base/Regional.h"
#include "platform/gridtools/FilterValueCombo.h"
#include "platform/widgets/TAdvStringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Grid Filter");
const QString kApplyButton = QStringLiteral("Apply Filter");
const QString kApplyDialogText = QStringLiteral("Are you sure you want to apply the filter?");
const QString kClearButton = QStringLiteral("Clear Filter");
const QString kClearDialogText = QStringLiteral("Are you sure you want to clear the filter?");
const QString kRestoreButton = QStringLiteral("Restore Filter");
const QString kRestoreDialogText = QStringLiteral("Are you sure you want to restore the filter?");
const QString kColumnLabel = QStringLiteral("Column");
const QString kColumnHint = QStringLiteral("The column from the selected grid");
const QString kCaseLabel = QStringLiteral("Case");
const QString kCaseHint = QStringLiteral("Is the value case sensitive");
const QString kOperationLabel = QStringLiteral("Filter Operation");
const QString kOperationHint = QStringLiteral("Select an operation");
const QString kValueLabel = QStringLiteral("Value");
const QString kValueTextHint = QStringLiteral("Select a column first");
const QString kHintApplyFilter = QStringLiteral("Applies the new filter conditions");
const QString kHintClearFilter =
    QStringLiteral("Clears the visual filter conditions, but remains the active grid filter");
const QString kHintRestoreFilter =
    QStringLiteral("Restores the active grid filter to the filter panel");
const QString kHintFilterAdd = QStringLiteral("Add a new filter");
const QString kHintFilterRemove = QStringLiteral("Remove this filter");
const QString kOperatorLabel = QStringLiteral("Operator");

// In the order of TFilterOperation.
const QStringList& operationNames() {
    // The position of each name is the enum value: insertRow casts the enum to an index and
    // Conditions casts the index back, so both lists must keep the enum order.
    static const QStringList names{
        QStringLiteral("Equal"),           QStringLiteral("Not Equal"),
        QStringLiteral("Contains"),        QStringLiteral("Begins With"),
        QStringLiteral("Ends With"),       QStringLiteral("Smaller Then"),
        QStringLiteral("Larger Then"),     QStringLiteral("Smaller Or Equal"),
        QStringLiteral("Larger Or Equal"), QStringLiteral("True/False"),
    };
    return names;
}

// In the order of TFilterOperator.
const QStringList& operatorNames() {
    static const QStringList names{QStringLiteral("And"), QStringLiteral("Or")};
    return names;
}

// Enough to pick from; a column of a million different messages is filtered by typing.
constexpr int kMaxOfferedValues = 500;

// These are the columns of m_conditionLayout. Row 0 holds the header labels and conditions start
// at row 1. The operator column has no label.
enum LayoutColumn { lcOperator, lcColumn, lcCase, lcOperation, lcValue, lcAdd, lcRemove };

} // namespace

std::array<QWidget*, 7> TAdvGridFilterPanel::ConditionRow::Widgets() const {
    // The order here is both the layout column order and the tab order within a row.
    return {Operator, Column, Case, Operation, Value, Add, Remove};
}

// The buttons and header labels must exist before the final SetConditions, because relayoutRows
// sets tab order and label buddies on them.
TAdvGridFilterPanel::TAdvGridFilterPanel(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    m_title = new QLabel(kTitle, this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setAutoFillBackground(true);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::Window, QColor(64, 64, 64));
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    m_title->setContentsMargins(6, 4, 6, 4);
    outer->addWidget(m_title);

    auto* scroll = new QScrollArea(this);
    // The host stretches to the scroll area's width; the stretch added to hostLayout keeps the
    // rows at the top.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_conditionHost = new QWidget(scroll);
    auto* hostLayout = new QVBoxLayout(m_conditionHost);
    hostLayout->setContentsMargins(4, 4, 4, 4);
    m_conditionLayout = new QGridLayout;
    m_conditionLayout->setHorizontalSpacing(6);
    // The value column takes the spare width.
    m_conditionLayout->setColumnStretch(lcValue, 1);
    hostLayout->addLayout(m_conditionLayout);
    hostLayout->addStretch(1);
    scroll->setWidget(m_conditionHost);
    outer->addWidget(scroll, 1);

    auto makeLabel = [this](const QString& text, const QString& hint, int column) {
        auto* label = new QLabel(text, m_conditionHost);
        label->setToolTip(hint);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
        m_conditionLayout->addWidget(label, 0, column);
        return label;
    };
    m_lblColumn = makeLabel(kColumnLabel, kColumnHint, lcColumn);
    m_lblCase = makeLabel(kCaseLabel, kCaseHint, lcCase);
    m_lblOperation = makeLabel(kOperationLabel, kOperationHint, lcOperation);
    m_lblValue = makeLabel(kValueLabel, kValueTextHint, lcValue);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    auto makeButton = [this, buttons](const QString& text, const QString& hint, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    m_btnApply = makeButton(kApplyButton, kHintApplyFilter, "btnApply");
    m_btnClear = makeButton(kClearButton, kHintClearFilter, "btnClear");
    m_btnRestore = makeButton(kRestoreButton, kHintRestoreFilter, "btnRestore");
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(m_btnApply, &QPushButton::clicked, this, &TAdvGridFilterPanel::ApplyClick);
    connect(m_btnClear, &QPushButton::clicked, this, &TAdvGridFilterPanel::ClearClick);
    connect(m_btnRestore, &QPushButton::clicked, this, &TAdvGridFilterPanel::RestoreClick);

    // Apply stays disabled until SetGrid supplies a grid.
    m_btnApply->setEnabled(false);
    SetConditions({});
}

TAdvGridFilterPanel::~TAdvGridFilterPanel() = default;

TAdvStringGrid* TAdvGridFilterPanel::Grid() const {
    return m_grid.data();
}

void TAdvGridFilterPanel::SetGrid(TAdvStringGrid* grid) {
    // The same grid again is a no-op. The old grid's signals to this panel are disconnected before
    // switching.
    if (m_grid == grid)
        return;
    if (m_grid)
        disconnect(&m_grid->Grid(), nullptr, this, nullptr);
    m_grid = grid;
    m_btnApply->setEnabled(grid != nullptr);
    // Detaching leaves the column boxes and m_active as they are.
    if (!grid)
        return;
    StringGrid& g = grid->Grid();
    connect(&g, &StringGrid::layoutChanged, this, &TAdvGridFilterPanel::gridLayoutChanged);
    connect(&g, &StringGrid::cellChanged, this, &TAdvGridFilterPanel::gridCellChanged);
    // Run once at once so the titles and m_active reflect the new grid.
    gridLayoutChanged();
}

void TAdvGridFilterPanel::ResetActiveFilter() {
    // Forgets the kept conditions and shows every row; the panel's condition rows stay.
    m_active.clear();
    if (m_grid)
        m_grid->Grid().ClearRowFilter();
}

int TAdvGridFilterPanel::columnCount() const {
    // Without a grid the column boxes offer ColumnCount numbered entries.
    return m_grid ? m_grid->Grid().ColCount() : ColumnCount;
}

void TAdvGridFilterPanel::gridLayoutChanged() {
    // A grid that shows every row has no filter in force, whoever removed it.
    if (m_grid && !m_grid->Grid().Filtered())
        m_active.clear();
    refreshColumnTitles();
    // Each value box is invalidated because its list is drawn from the grid's data.
    for (const ConditionRow& row : m_rows)
        row.Value->Invalidate();
}

void TAdvGridFilterPanel::gridCellChanged(int col, int row) {
    // Only row 0, when the grid has at least one fixed row, can change a title. The item at index
    // col is renamed in every column box.
    if (row != 0 || !m_grid || m_grid->Grid().FixedRows() < 1)
        return;
    const QString title = FilterColumnTitle(m_grid->Grid(), col);
    for (const ConditionRow& r : m_rows)
        r.Column->setItemText(col, title);
}

void TAdvGridFilterPanel::fillColumnTitles(QComboBox* box) const {
    // The chosen index survives a refill only while it is still in range. Example: column 5 chosen
    // and the grid now has 4 columns gives -1, so the condition names no column. The blocker keeps
    // clear and refill from firing currentIndexChanged.
    const int current = box->currentIndex();
    const QSignalBlocker block(box);
    box->clear();
    for (int c = 0; c < columnCount(); ++c)
        box->addItem(m_grid ? FilterColumnTitle(m_grid->Grid(), c) : QString::number(c + 1));
    box->setCurrentIndex(current < box->count() ? current : -1);
}

void TAdvGridFilterPanel::refreshColumnTitles() {
    for (const ConditionRow& row : m_rows)
        fillColumnTitles(row.Column);
}

void TAdvGridFilterPanel::columnChosen(const ConditionRow& row) {
    // The hint is shown only while no column is chosen. The value box is invalidated so that its
    // values follow the new column.
    const bool chosen = row.Column->currentIndex() >= 0;
    if (QLineEdit* edit = row.Value->lineEdit())
        edit->setPlaceholderText(chosen ? QString() : kValueTextHint);
    row.Value->setToolTip(chosen ? QString() : kValueTextHint);
    row.Value->Invalidate();
}

void TAdvGridFilterPanel::insertRow(std::size_t at, const TFilterCondition& condition) {
    ConditionRow row;
    QWidget* host = m_conditionHost;

    row.Operator = new QComboBox(host);
    row.Operator->addItems(operatorNames());
    row.Operator->setCurrentIndex(static_cast<int>(condition.Operator));

    row.Column = new QComboBox(host);
    row.Column->setToolTip(kColumnHint);
    fillColumnTitles(row.Column);
    // A Column of -1 or one past the boxes' count leaves no column chosen.
    row.Column->setCurrentIndex(condition.Column < row.Column->count() ? condition.Column : -1);

    row.Case = new QCheckBox(host);
    row.Case->setToolTip(kCaseHint);
    row.Case->setChecked(condition.CaseSensitive);

    row.Operation = new QComboBox(host);
    row.Operation->setToolTip(kOperationHint);
    row.Operation->addItems(operationNames());
    row.Operation->setCurrentIndex(static_cast<int>(condition.Operation));

    row.Value = new FilterValueCombo(host);
    QComboBox* columnBox = row.Column;
    // Values are fetched when the box asks for them, up to kMaxOfferedValues. The column is read
    // at that moment, so the list follows later column changes.
    row.Value->SetValueSource([this, columnBox]() -> QStringList {
        if (!m_grid || columnBox->currentIndex() < 0)
            return {};
        return DistinctColumnValues(m_grid->Grid(), columnBox->currentIndex(), kMaxOfferedValues);
    });
    row.Value->SetValue(condition.Value);

    row.Add = new QToolButton(host);
    row.Add->setText(QStringLiteral("+"));
    row.Add->setToolTip(kHintFilterAdd);
    row.Remove = new QToolButton(host);
    row.Remove->setText(QStringLiteral("\u2212"));
    row.Remove->setToolTip(kHintFilterRemove);

    columnChosen(row);
    FilterValueCombo* valueBox = row.Value;
    // Rows are stored by copy and shift position as others are inserted or removed, so the handler
    // finds its row by both widget pointers. A discarded row is not found, so nothing happens for
    // it.
    connect(row.Column, &QComboBox::currentIndexChanged, this, [this, columnBox, valueBox]() {
        for (const ConditionRow& r : m_rows) {
            if (r.Column == columnBox && r.Value == valueBox)
                columnChosen(r);
        }
    });
    QToolButton* add = row.Add;
    // Inserts an empty condition just after the row owning this button and focuses its column box;
    // index i + 1 exists once insertRow returns.
    connect(row.Add, &QToolButton::clicked, this, [this, add]() {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].Add == add) {
                insertRow(i + 1, {});
                m_rows[i + 1].Column->setFocus();
                return;
            }
        }
    });
    QToolButton* remove = row.Remove;
    connect(row.Remove, &QToolButton::clicked, this, [this, remove]() {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].Remove == remove) {
                removeRow(i);
                return;
            }
        }
    });

    // Requires at <= m_rows.size().
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    relayoutRows();
}

void TAdvGridFilterPanel::discardRow(const ConditionRow& row) {
    for (QWidget* w : row.Widgets()) {
        m_conditionLayout->removeWidget(w);
        w->hide();
        // The remove button may be the one whose click is being handled: delete later, and
        // take the widgets out of the panel now so that nothing finds them any more.
        w->setParent(nullptr);
        w->deleteLater();
    }
}

void TAdvGridFilterPanel::removeRow(std::size_t at) {
    // Copied before erase, since erase invalidates references into the vector. Removing the last
    // row puts an empty one back, so m_rows is never empty afterwards; relayoutRows relies on
    // that.
    const ConditionRow row = m_rows[at];
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(at));
    discardRow(row);
    if (m_rows.empty())
        insertRow(0, {});
    else
        relayoutRows();
}

void TAdvGridFilterPanel::relayoutRows() {
    // Every widget is taken out and added back so that layout rows follow the order of m_rows.
    for (const ConditionRow& row : m_rows) {
        for (QWidget* w : row.Widgets())
            m_conditionLayout->removeWidget(w);
    }
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ConditionRow& row = m_rows[i];
        // Offset by 1 because layout row 0 holds the header labels.
        const int gridRow = static_cast<int>(i) + 1;
        const QString n = QString::number(gridRow);
        m_conditionLayout->addWidget(row.Operator, gridRow, lcOperator);
        m_conditionLayout->addWidget(row.Column, gridRow, lcColumn);
        m_conditionLayout->addWidget(row.Case, gridRow, lcCase, Qt::AlignCenter);
        m_conditionLayout->addWidget(row.Operation, gridRow, lcOperation);
        m_conditionLayout->addWidget(row.Value, gridRow, lcValue);
        m_conditionLayout->addWidget(row.Add, gridRow, lcAdd);
        m_conditionLayout->addWidget(row.Remove, gridRow, lcRemove);
        // The first condition joins nothing.
        row.Operator->setVisible(i > 0);
        row.Operator->setAccessibleName(kOperatorLabel + QLatin1Char(' ') + n);
        row.Column->setAccessibleName(kColumnLabel + QLatin1Char(' ') + n);
        row.Case->setAccessibleName(kCaseLabel + QLatin1Char(' ') + n);
        row.Operation->setAccessibleName(kOperationLabel + QLatin1Char(' ') + n);
        row.Value->setAccessibleName(kValueLabel + QLatin1Char(' ') + n);
        row.Add->setAccessibleName(kHintFilterAdd + QLatin1Char(' ') + n);
        row.Remove->setAccessibleName(kHintFilterRemove + QLatin1Char(' ') + n);
        for (QWidget* w : row.Widgets()) {
            if (previous)
                setTabOrder(previous, w);
            previous = w;
        }
    }
    // Conditions first, then the buttons that act on them.
    setTabOrder(previous, m_btnApply);
    setTabOrder(m_btnApply, m_btnClear);
    setTabOrder(m_btnClear, m_btnRestore);

    // The header labels are tied to the first row's widgets.
    const ConditionRow& first = m_rows.front();
    m_lblColumn->setBuddy(first.Column);
    m_lblCase->setBuddy(first.Case);
    m_lblOperation->setBuddy(first.Operation);
    m_lblValue->setBuddy(first.Value);
}

TFilterConditions TAdvGridFilterPanel::Conditions() const {
    // Every row is returned, including rows with no column chosen (Column -1). The first row's
    // operator is always And, and an unset combo index of -1 reads as the first enum value.
    TFilterConditions out;
    out.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ConditionRow& row = m_rows[i];
        TFilterCondition c;
        c.Column = row.Column->currentIndex();
        c.CaseSensitive = row.Case->isChecked();
        c.Operation = static_cast<TFilterOperation>(std::max(0, row.Operation->currentIndex()));
        c.Value = row.Value->Value();
        c.Operator = i > 0 ? static_cast<TFilterOperator>(std::max(0, row.Operator->currentIndex()))
                           : TFilterOperator::And;
        out.push_back(c);
    }
    return out;
}

void TAdvGridFilterPanel::SetConditions(const TFilterConditions& conditions) {
    // Rows are removed back to front, then rebuilt. An empty list gives a single blank row.
    while (!m_rows.empty()) {
        const ConditionRow row = m_rows.back();
        m_rows.pop_back();
        discardRow(row);
    }
    if (conditions.empty()) {
        insertRow(0, {});
        return;
    }
    for (const TFilterCondition& c : conditions)
        insertRow(m_rows.size(), c);
}

bool TAdvGridFilterPanel::Confirm(const QString& question) {
    // Only an explicit Yes returns true; closing the box counts as No.
    return QMessageBox::question(this, QGuiApplication::applicationDisplayName(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void TAdvGridFilterPanel::ApplyClick() {
    if (!m_grid || !Confirm(kApplyDialogText))
        return;
    // The grid may have been detached while the question was open.
    if (!m_grid)
        return;
    const TFilterConditions conditions = Conditions();
    QString error;
    // The wait cursor is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool applied = ApplyGridFilter(m_grid->Grid(), conditions, Regional::Instance(), error);
    QApplication::restoreOverrideCursor();
    if (!applied) {
        QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), error);
        return;
    }
    // m_active keeps only the conditions that name a column, in their order. It changes only when
    // applying succeeds.
    m_active.clear();
    for (const TFilterCondition& c : conditions) {
        if (c.Column >= 0)
            m_active.push_back(c);
    }
    // Emitted only after the grid accepted the filter.
    Q_EMIT OnApplyFilter();
}

void TAdvGridFilterPanel::ClearClick() {
    // Only the panel's rows are reset. The grid's row filter and m_active stay, so Restore can
    // bring them back.
    if (Confirm(kClearDialogText))
        SetConditions({});
}

void TAdvGridFilterPanel::RestoreClick() {
    // m_active is empty after ResetActiveFilter, or once gridLayoutChanged finds the grid
    // unfiltered; Restore then leaves a single blank row.
    if (Confirm(kRestoreDialogText))
        SetConditions(m_active);
}
