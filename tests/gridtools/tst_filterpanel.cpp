// The filter panel on a real grid widget: apply, clear and restore with their questions, the
// signal, a value that does not convert, attaching and detaching, and the grid being reloaded.

#include "platform/gridtools/FilterValueCombo.h"
#include "platform/gridtools/TAdvGridFilterPanel.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "support_gridfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <memory>

// Lets QFETCH carry TFilterOperation as a data column in operationNames_data.
Q_DECLARE_METATYPE(TFilterOperation)

class TestFilterPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithOneEmptyCondition();
    void applyFiltersAndSignals();
    void applyAnsweredNo();
    void applyWithoutColumnShowsAll();
    void badValueAppliesNothing();
    void clearKeepsGridFilter();
    void restoreBringsBackActive();
    void addAndRemoveConditions();
    void valuesOfferedWhenOpened();
    void columnTitlesFollowGrid();
    void reloadDropsActiveFilter();
    void detachedPanelLeavesGridAlone();
    void everyControlIsNamed();
    void textsAndHints_data();
    void textsAndHints();
    void operationNames_data();
    void operationNames();

private:
    template <typename T> T* named(const QString& accessibleName) const;
    void setCondition(int n, int col, TFilterOperation op, const QString& value);
    // Clicks a button and answers the question that follows; returns the question's text.
    QString clickAndAnswer(QPushButton* button, QMessageBox::StandardButton answer);
    QPushButton* button(const char* name) const;

    std::unique_ptr<QWidget> m_window;
    TAdvStringGrid* m_grid = nullptr;
    TAdvGridFilterPanel* m_panel = nullptr;
};

void TestFilterPanel::initTestCase() {
    // Test mode sends the QStandardPaths writable locations to test folders, so anything the panel
    // stores stays out of the user's own ones.
    QStandardPaths::setTestModeEnabled(true);
}

// Each test gets a fresh window, grid and panel. The grid is filled before SetGrid, so the panel
// attaches to a grid that already has its twelve titles.
void TestFilterPanel::init() {
    m_window = std::make_unique<QWidget>();
    m_grid = new TAdvStringGrid(m_window.get());
    m_panel = new TAdvGridFilterPanel(m_window.get());
    FillMessageGrid(m_grid->Grid());
    m_panel->SetGrid(m_grid);
    m_window->show();
}

void TestFilterPanel::cleanup() {
    // The window owns the grid and the panel, so both are deleted here, and m_grid and m_panel are
    // not valid again until the next init.
    m_window.reset();
}

// The numbered controls of each condition, such as "Column 2", are told apart only by accessible
// name; returns the first match, or nullptr when there is none.
template <typename T> T* TestFilterPanel::named(const QString& accessibleName) const {
    for (T* w : m_panel->findChildren<T*>()) {
        if (w->accessibleName() == accessibleName)
            return w;
    }
    return nullptr;
}

QPushButton* TestFilterPanel::button(const char* name) const {
    // Buttons are found by object name, for example "btnApply".
    return m_panel->findChild<QPushButton*>(QLatin1String(name));
}

// n is the 1-based condition number used in the accessible names. col is taken as the column
// combo's index and op's enum value as the operation combo's index, so both lists must follow the
// grid's column order and the enum's order. A failed QVERIFY returns only from this helper.
void TestFilterPanel::setCondition(int n, int col, TFilterOperation op, const QString& value) {
    const QString s = QString::number(n);
    auto* column = named<QComboBox>(QStringLiteral("Column ") + s);
    auto* operation = named<QComboBox>(QStringLiteral("Filter Operation ") + s);
    auto* valueBox = named<QComboBox>(QStringLiteral("Value ") + s);
    QVERIFY(column && operation && valueBox);
    column->setCurrentIndex(col);
    operation->setCurrentIndex(static_cast<int>(op));
    // The value is set as edit text, so values that are not in the list, such as "soon", can be
    // entered.
    valueBox->setEditText(value);
}

QString TestFilterPanel::clickAndAnswer(QPushButton* b, QMessageBox::StandardButton answer) {
    // The answerer must exist before the click, because click() blocks inside the question's modal
    // loop, and the answerer's timer fires there. When no question appears, a readable placeholder
    // is returned, so the comparison fails visibly.
    ModalAnswer answerer(answer);
    b->click();
    return answerer.Seen() ? answerer.Text() : QStringLiteral("<no question>");
}

void TestFilterPanel::startsWithOneEmptyCondition() {
    // A panel built on its own, with no grid, to check the starting state: one condition whose
    // column is -1, and no active filter.
    TAdvGridFilterPanel panel;
    const TFilterConditions c = panel.Conditions();
    QCOMPARE(c.size(), std::size_t(1));
    QCOMPARE(c.front().Column, -1);
    QVERIFY(panel.ActiveFilter().empty());
}

void TestFilterPanel::applyFiltersAndSignals() {
    QSignalSpy applied(m_panel, &TAdvGridFilterPanel::OnApplyFilter);
    // Column 8 is "T". The lower-case "e" still matches the "E" of row 3 alone, so the grid shows
    // the title row plus one row (DisplRowCount 2), and display row 1 is real row 3.
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("e"));
    QCOMPARE(clickAndAnswer(button("btnApply"), QMessageBox::Yes),
             QStringLiteral("Are you sure you want to apply the filter?"));
    QCOMPARE(applied.count(), 1);
    QCOMPARE(m_grid->Grid().DisplRowCount(), 2);
    QCOMPARE(m_grid->Grid().RealRowIndex(1), 3);
    // The view's model has one row fewer than DisplRowCount, so it leaves out the title row.
    QCOMPARE(m_grid->model()->rowCount(), 1);
    QCOMPARE(m_panel->ActiveFilter(), m_panel->Conditions());
}

void TestFilterPanel::applyAnsweredNo() {
    QSignalSpy applied(m_panel, &TAdvGridFilterPanel::OnApplyFilter);
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("E"));
    // Answering No leaves the grid unfiltered and the active filter empty, and no signal is sent.
    clickAndAnswer(button("btnApply"), QMessageBox::No);
    QCOMPARE(applied.count(), 0);
    QVERIFY(!m_grid->Grid().Filtered());
    QVERIFY(m_panel->ActiveFilter().empty());
}

void TestFilterPanel::applyWithoutColumnShowsAll() {
    // A filter set on the grid directly. Applying the untouched condition, whose column is -1,
    // removes that filter, shows all 6 rows and still emits the signal once.
    m_grid->Grid().SetRowFilter({2});
    QSignalSpy applied(m_panel, &TAdvGridFilterPanel::OnApplyFilter);
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    QCOMPARE(applied.count(), 1);
    QVERIFY(!m_grid->Grid().Filtered());
    QCOMPARE(m_grid->Grid().DisplRowCount(), 6);
    QVERIFY(m_panel->ActiveFilter().empty());
}

void TestFilterPanel::badValueAppliesNothing() {
    // First a working filter on T = "W", which leaves the title row and row 2.
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("W"));
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    const TFilterConditions active = m_panel->ActiveFilter();
    QCOMPARE(m_grid->Grid().DisplRowCount(), 2);

    QSignalSpy applied(m_panel, &TAdvGridFilterPanel::OnApplyFilter);
    // Column 4 is Date, and "soon" does not convert. Two boxes open within the single click that
    // follows, so one answerer gets both answers: Yes to the question, then Ok to the Critical
    // error. The earlier W filter, the active filter and the signal count are all unchanged.
    setCondition(1, 4, TFilterOperation::SmallerThen, QStringLiteral("soon"));
    ModalAnswer answers({QMessageBox::Yes, QMessageBox::Ok});
    button("btnApply")->click();
    QCOMPARE(answers.Texts(), (QStringList{"Are you sure you want to apply the filter?",
                                           "'soon' is not a valid date"}));
    QCOMPARE(answers.Icons().value(1), QMessageBox::Critical);
    QCOMPARE(applied.count(), 0);
    QCOMPARE(m_grid->Grid().DisplRowCount(), 2);
    QCOMPARE(m_grid->Grid().RealRowIndex(1), 2);
    QCOMPARE(m_panel->ActiveFilter(), active);
}

void TestFilterPanel::clearKeepsGridFilter() {
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("E"));
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);

    // No keeps the conditions.
    clickAndAnswer(button("btnClear"), QMessageBox::No);
    // After No, the first condition still has column 8.
    QCOMPARE(m_panel->Conditions().front().Column, 8);

    QCOMPARE(clickAndAnswer(button("btnClear"), QMessageBox::Yes),
             QStringLiteral("Are you sure you want to clear the filter?"));
    // After Yes, the panel shows one empty condition again. The grid keeps its filter (2 displayed
    // rows), and the active filter keeps its one condition.
    const TFilterConditions shown = m_panel->Conditions();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown.front().Column, -1);
    QVERIFY(shown.front().Value.isEmpty());
    QVERIFY(m_grid->Grid().Filtered());
    QCOMPARE(m_grid->Grid().DisplRowCount(), 2);
    QCOMPARE(m_panel->ActiveFilter().size(), std::size_t(1));
}

void TestFilterPanel::restoreBringsBackActive() {
    // Condition 1: Message text (column 9) contains "order", matching rows 1, 3 and 4 without
    // regard to case. Condition 2, joined by Or: User = "bob" with case on, matching rows 3 and 4.
    // Together this gives rows 1, 3 and 4, plus the title row, which makes 4.
    setCondition(1, 9, TFilterOperation::Contains, QStringLiteral("order"));
    named<QToolButton>(QStringLiteral("Add a new filter 1"))->click();
    setCondition(2, 6, TFilterOperation::Equal, QStringLiteral("bob"));
    named<QComboBox>(QStringLiteral("Operator 2"))->setCurrentIndex(1); // Or
    named<QCheckBox>(QStringLiteral("Case 2"))->setChecked(true);
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    // The conditions as applied, to compare with what Restore brings back after Clear.
    const TFilterConditions applied = m_panel->Conditions();
    QCOMPARE(m_grid->Grid().DisplRowCount(), 4); // rows 1, 3, 4

    clickAndAnswer(button("btnClear"), QMessageBox::Yes);
    QCOMPARE(clickAndAnswer(button("btnRestore"), QMessageBox::Yes),
             QStringLiteral("Are you sure you want to restore the filter?"));
    QCOMPARE(m_panel->Conditions(), applied);
    // After the restore, the second condition's operator combo is shown and the first's stays
    // hidden.
    QVERIFY(named<QComboBox>(QStringLiteral("Operator 2"))->isVisibleTo(m_panel));
    QVERIFY(!named<QComboBox>(QStringLiteral("Operator 1"))->isVisibleTo(m_panel));
}

void TestFilterPanel::addAndRemoveConditions() {
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("E"));
    named<QToolButton>(QStringLiteral("Add a new filter 1"))->click();
    setCondition(2, 6, TFilterOperation::Equal, QStringLiteral("bob"));
    // A new condition goes below the one whose add button was pressed.
    named<QToolButton>(QStringLiteral("Add a new filter 1"))->click();
    // Expected order: condition 1 (column 8), the new empty one, then the bob condition (column
    // 6).
    TFilterConditions c = m_panel->Conditions();
    QCOMPARE(c.size(), std::size_t(3));
    QCOMPARE(c[0].Column, 8);
    QCOMPARE(c[1].Column, -1);
    QCOMPARE(c[2].Column, 6);

    // Removing the first makes the next one first: its operator is no longer shown.
    named<QToolButton>(QStringLiteral("Remove this filter 1"))->click();
    c = m_panel->Conditions();
    QCOMPARE(c.size(), std::size_t(2));
    QCOMPARE(c[0].Column, -1);
    QVERIFY(!named<QComboBox>(QStringLiteral("Operator 1"))->isVisibleTo(m_panel));
    // Controls are named by position, so once there are two conditions no "Column 3" remains.
    QVERIFY(!named<QComboBox>(QStringLiteral("Column 3")));

    // The accessible names carry the number, while the tooltips do not.
    QCOMPARE(named<QToolButton>(QStringLiteral("Add a new filter 2"))->toolTip(),
             QStringLiteral("Add a new filter"));
    QCOMPARE(named<QToolButton>(QStringLiteral("Remove this filter 2"))->toolTip(),
             QStringLiteral("Remove this filter"));

    // Removing the last one leaves an empty condition.
    named<QToolButton>(QStringLiteral("Remove this filter 2"))->click();
    named<QToolButton>(QStringLiteral("Remove this filter 1"))->click();
    c = m_panel->Conditions();
    QCOMPARE(c.size(), std::size_t(1));
    QCOMPARE(c[0].Column, -1);
    // The remaining empty condition has controls numbered 1 again.
    QVERIFY(named<QComboBox>(QStringLiteral("Column 1")));
}

void TestFilterPanel::valuesOfferedWhenOpened() {
    // Until a column is picked, the placeholder asks for one. Text typed before the choice is kept
    // afterwards.
    auto* value = named<FilterValueCombo>(QStringLiteral("Value 1"));
    QVERIFY(value);
    QCOMPARE(value->lineEdit()->placeholderText(), QStringLiteral("Select a column first"));
    value->setEditText(QStringLiteral("typed"));
    named<QComboBox>(QStringLiteral("Column 1"))->setCurrentIndex(8);
    QVERIFY(value->lineEdit()->placeholderText().isEmpty());
    // Nothing is scanned until the list is wanted.
    QCOMPARE(value->count(), 0);
    value->EnsureValues();
    QStringList items;
    for (int i = 0; i < value->count(); ++i)
        items << value->itemText(i);
    QCOMPARE(items, (QStringList{"A", "E", "I", "S", "W"}));
    QCOMPARE(value->currentText(), QStringLiteral("typed"));

    // Another column offers its own values.
    named<QComboBox>(QStringLiteral("Column 1"))->setCurrentIndex(7);
    value->EnsureValues();
    QCOMPARE(value->count(), 3);
    QCOMPARE(value->itemText(2), QStringLiteral("10"));
}

void TestFilterPanel::columnTitlesFollowGrid() {
    auto* column = named<QComboBox>(QStringLiteral("Column 1"));
    // One item per grid column. Renaming a title cell changes the item with no further call.
    QCOMPARE(column->count(), 12);
    QCOMPARE(column->itemText(9), QStringLiteral("Message text"));
    m_grid->Grid().SetCells(9, 0, QStringLiteral("Text"));
    QCOMPARE(column->itemText(9), QStringLiteral("Text"));
}

void TestFilterPanel::reloadDropsActiveFilter() {
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("E"));
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    QVERIFY(!m_panel->ActiveFilter().empty());

    // What opening another file does: detach, empty and refill the grid, attach.
    m_panel->SetGrid(nullptr);
    StringGrid& g = m_grid->Grid();
    // The refill happens while detached, so when the panel attaches again it finds the grid
    // unfiltered and keeps no active filter.
    g.ClearAll();
    g.BeginUpdate();
    g.SetRowCount(1);
    FillMessageGrid(g);
    g.EndUpdate();
    m_panel->SetGrid(m_grid);

    QVERIFY(!g.Filtered());
    QVERIFY(m_panel->ActiveFilter().empty());
    // Restore has nothing to bring back.
    clickAndAnswer(button("btnRestore"), QMessageBox::Yes);
    // Restore leaves the single empty condition.
    QCOMPARE(m_panel->Conditions().size(), std::size_t(1));
    QCOMPARE(m_panel->Conditions().front().Column, -1);

    // While attached, the grid emptied under the panel is noticed as well.
    setCondition(1, 8, TFilterOperation::Equal, QStringLiteral("W"));
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    QVERIFY(!m_panel->ActiveFilter().empty());
    // Emptying the grid while it is attached clears the active filter at once.
    g.ClearAll();
    QVERIFY(m_panel->ActiveFilter().empty());

    // And the main window may say so itself.
    FillMessageGrid(g);
    clickAndAnswer(button("btnApply"), QMessageBox::Yes);
    QVERIFY(g.Filtered());
    // ResetActiveFilter removes the grid's filter as well as the panel's record of it.
    m_panel->ResetActiveFilter();
    QVERIFY(!g.Filtered());
    QVERIFY(m_panel->ActiveFilter().empty());
}

void TestFilterPanel::detachedPanelLeavesGridAlone() {
    // Detached, the panel reports no grid and disables Apply. ResetActiveFilter then leaves the
    // grid's own filter on rows 1 and 2 in place.
    m_panel->SetGrid(nullptr);
    QCOMPARE(m_panel->Grid(), nullptr);
    QVERIFY(!button("btnApply")->isEnabled());
    m_grid->Grid().SetRowFilter({1, 2});
    m_panel->ResetActiveFilter();
    QVERIFY(m_grid->Grid().Filtered());

    // The lists offer nothing while there is no grid.
    named<QComboBox>(QStringLiteral("Column 1"))->setCurrentIndex(8);
    auto* value = named<FilterValueCombo>(QStringLiteral("Value 1"));
    value->EnsureValues();
    QCOMPARE(value->count(), 0);

    // Attaching again enables Apply.
    m_panel->SetGrid(m_grid);
    QCOMPARE(m_panel->Grid(), m_grid);
    QVERIFY(button("btnApply")->isEnabled());
}

void TestFilterPanel::everyControlIsNamed() {
    // A second condition is added, so the check also covers controls past the first.
    named<QToolButton>(QStringLiteral("Add a new filter 1"))->click();
    for (QWidget* w : m_panel->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QToolButton*>(w)) {
            if (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
                continue; // the combo box's own parts
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className()));
        }
    }
    // Each label's buddy must be the first condition's control, named by the label text plus " 1".
    // If several labels share a text, the last one found is used.
    for (const char* n : {"Column", "Case", "Filter Operation", "Value"}) {
        QLabel* label = nullptr;
        for (QLabel* l : m_panel->findChildren<QLabel*>()) {
            if (l->text() == QLatin1String(n))
                label = l;
        }
        QVERIFY2(label && label->buddy(), n);
        QCOMPARE(label->buddy()->accessibleName(), QLatin1String(n) + QStringLiteral(" 1"));
    }
}

void TestFilterPanel::textsAndHints_data() {
    QTest::addColumn<QString>("text");
    // Each row gives a text that must appear on exactly one label or button, and the tooltip
    // expected on that control.
    QTest::addColumn<QString>("hint"); // empty: the control has none
    QTest::newRow("title") << "Grid Filter" << QString();
    QTest::newRow("column") << "Column"
                            << "The column from the selected grid";
    QTest::newRow("case") << "Case"
                          << "Is the value case sensitive";
    QTest::newRow("operation") << "Filter Operation"
                               << "Select an operation";
    QTest::newRow("value") << "Value"
                           << "Select a column first";
    QTest::newRow("apply") << "Apply Filter"
                           << "Applies the new filter conditions";
    QTest::newRow("clear") << "Clear Filter"
                           << "Clears the visual filter conditions, but remains the active grid "
                              "filter";
    QTest::newRow("restore") << "Restore Filter"
                             << "Restores the active grid filter to the filter panel";
}

void TestFilterPanel::textsAndHints() {
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QWidget* found = nullptr;
    for (QWidget* w : m_panel->findChildren<QWidget*>()) {
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(w))
            shown = label->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            shown = b->text();
        if (shown == text) {
            QVERIFY2(!found, "the text is shown twice");
            found = w;
        }
    }
    QVERIFY(found);
    // The tooltip is compared only when the row gives one.
    if (!hint.isEmpty())
        QCOMPARE(found->toolTip(), hint);
}

void TestFilterPanel::operationNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<TFilterOperation>("operation");
    // Rows pair the name shown in the list, spelled as the list spells it, with the operation the
    // condition must then hold.
    QTest::newRow("equal") << "Equal" << TFilterOperation::Equal;
    QTest::newRow("not equal") << "Not Equal" << TFilterOperation::NotEqual;
    QTest::newRow("contains") << "Contains" << TFilterOperation::Contains;
    QTest::newRow("begins") << "Begins With" << TFilterOperation::BeginsWith;
    QTest::newRow("ends") << "Ends With" << TFilterOperation::EndsWith;
    QTest::newRow("smaller") << "Smaller Then" << TFilterOperation::SmallerThen;
    QTest::newRow("larger") << "Larger Then" << TFilterOperation::LargerThen;
    QTest::newRow("smaller or equal") << "Smaller Or Equal" << TFilterOperation::SmallerOrEqual;
    QTest::newRow("larger or equal") << "Larger Or Equal" << TFilterOperation::LargerOrEqual;
    QTest::newRow("true/false") << "True/False" << TFilterOperation::TrueFalse;
}

// The name the user picks is the operation that filters, and the list holds nothing else.
void TestFilterPanel::operationNames() {
    QFETCH(QString, name);
    QFETCH(TFilterOperation, operation);
    // The second condition is used because its operator combo is the one offering And and Or.
    named<QToolButton>(QStringLiteral("Add a new filter 1"))->click();
    auto* box = named<QComboBox>(QStringLiteral("Filter Operation 2"));
    // Exactly 10 entries, one per data row, so the list holds no other operation.
    QCOMPARE(box->count(), 10);
    const int at = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    auto* join = named<QComboBox>(QStringLiteral("Operator 2"));
    QCOMPARE(join->count(), 2);
    join->setCurrentIndex(join->findText(QStringLiteral("Or"), Qt::MatchExactly));
    // The conditions are read back from the controls, so choosing the name is enough to set the
    // operation and the operator.
    QCOMPARE(m_panel->Conditions().at(1).Operation, operation);
    QCOMPARE(m_panel->Conditions().at(1).Operator, TFilterOperator::Or);
    join->setCurrentIndex(join->findText(QStringLiteral("And"), Qt::MatchExactly));
    QCOMPARE(m_panel->Conditions().at(1).Operator, TFilterOperator::And);
}

QTEST_MAIN(TestFilterPanel)
#include "tst_filterpanel.moc"
