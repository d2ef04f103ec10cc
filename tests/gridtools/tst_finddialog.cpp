// The find dialog on a real grid widget: a search sequence from hit to hit, the two messages
// with their exact texts, where a new sequence starts, the title row, the selected-cells scope
// and the dialog's window behaviour.

#include "platform/gridtools/TAdvGridFindDialog.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "support_gridfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// Lets QFETCH carry TFindParams as a data column in textsAndHints.
Q_DECLARE_METATYPE(TFindParams)

class TestFindDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults();
    void executeShowsModelessBeside_data();
    void executeShowsModelessBeside();
    void sequenceThenNoMoreThenOver();
    void enterSearches();
    void notFoundMessage();
    void movedCurrentCellStartsThere();
    void titleRowHitGoesOn();
    void selectedCellsKeepFirstSelection();
    void filteredRowsNotFound();
    void autoPositionMovesOffHit();
    void cancelHides();
    void textsDriveTheSearch_data();
    void textsDriveTheSearch();
    void groupTexts();

private:
    // Presses Ok; returns the message shown, or an empty text when a cell was found.
    QString ok();
    // Column first, then row, in grid rows where row 0 is the title row; message hits are in
    // column 9.
    QPoint current() const { return QPoint(m_grid->Col(), m_grid->Row()); }
    void setText(const QString& text);
    QAbstractButton* radio(const QString& text) const;
    QCheckBox* check(const QString& text) const;

    std::unique_ptr<QWidget> m_window;
    TAdvStringGrid* m_grid = nullptr;
    TAdvGridFindDialog* m_dialog = nullptr;
};

void TestFindDialog::initTestCase() {
    // Test mode sends the QStandardPaths writable locations to test folders, so search history
    // kept by the dialog stays out of the user's own ones.
    QStandardPaths::setTestModeEnabled(true);
}

// A 600 by 400 window. Execute comes last, so every test starts with the dialog shown beside it.
void TestFindDialog::init() {
    m_window = std::make_unique<QWidget>();
    m_window->setGeometry(100, 100, 600, 400);
    m_grid = new TAdvStringGrid(m_window.get());
    m_grid->resize(600, 400);
    FillMessageGrid(m_grid->Grid());
    m_dialog = new TAdvGridFindDialog(m_window.get());
    m_dialog->SetGrid(m_grid);
    m_window->show();
    m_dialog->Execute();
}

void TestFindDialog::cleanup() {
    m_window.reset();
}

QString TestFindDialog::ok() {
    // If no box appears, Text() gives an empty string, because QStringList::value returns a
    // default QString when the index is out of range.
    ModalAnswer answer(QMessageBox::Ok);
    m_dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    return answer.Text();
}

void TestFindDialog::setText(const QString& text) {
    m_dialog->findChild<QComboBox*>(QStringLiteral("cbxText"))->setEditText(text);
}

QAbstractButton* TestFindDialog::radio(const QString& text) const {
    // Matching is on the full text, including any & mnemonic marker.
    for (QRadioButton* b : m_dialog->findChildren<QRadioButton*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QCheckBox* TestFindDialog::check(const QString& text) const {
    for (QCheckBox* b : m_dialog->findChildren<QCheckBox*>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void TestFindDialog::defaults() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Find text"));
    QVERIFY(!m_dialog->AutoPosition());
    QVERIFY(radio(QStringLiteral("Forward (top to bottom)"))->isChecked());
    QVERIFY(radio(QStringLiteral("All cells"))->isChecked());
    const QList<QCheckBox*> checks = m_dialog->findChildren<QCheckBox*>();
    // The six option check boxes all start unchecked.
    QCOMPARE(checks.size(), 6);
    for (QCheckBox* c : checks)
        QVERIFY2(!c->isChecked(), qPrintable(c->text()));
    auto* okButton = m_dialog->findChild<QPushButton*>(QStringLiteral("btnOk"));
    // Ok is the default button, so Return in the text field triggers it.
    QVERIFY(okButton->isDefault());
    // Nothing to search for yet.
    QVERIFY(!okButton->isEnabled());
    setText(QStringLiteral("x"));
    QVERIFY(okButton->isEnabled());
}

void TestFindDialog::executeShowsModelessBeside_data() {
    // The offscreen screen is 800 pixels wide; the dialog about 400.
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("right");
    // Spanning 20 to 320 leaves room on the right of the window, while 450 to 750 leaves room only
    // on the left.
    QTest::newRow("room on the right") << QRect(20, 20, 300, 300) << true;
    QTest::newRow("room on the left only") << QRect(450, 20, 300, 300) << false;
}

void TestFindDialog::executeShowsModelessBeside() {
    QFETCH(QRect, window);
    QFETCH(bool, right);

    // Hidden first, so that Execute places the dialog again beside the moved window.
    m_dialog->hide();
    m_window->setGeometry(window);
    m_dialog->Execute();
    QVERIFY(m_dialog->isVisible());
    // Modeless tool window: no modal widget is active while it is shown.
    QVERIFY(!m_dialog->isModal());
    QVERIFY(m_dialog->windowFlags().testFlag(Qt::Tool));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    const QRect main = m_window->frameGeometry();
    const QRect own = m_dialog->frameGeometry();
    QVERIFY(!own.intersects(main));
    QCOMPARE(own.left() > main.right(), right);
    QVERIFY(m_window->screen()->availableGeometry().contains(own));

    // A second Execute keeps the open dialog where it is.
    m_dialog->Execute();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->frameGeometry(), own);
}

void TestFindDialog::sequenceThenNoMoreThenOver() {
    // Searching forward from top to bottom, "order" (case off) is found in column 9 of rows 1, 3
    // and 4. The press after the last hit reports no more occurrences and leaves the current cell
    // alone. The next press starts over at row 1.
    setText(QStringLiteral("order"));
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 1));
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 3));
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
    // The message holds two spaces before the line break and is compared exactly.
    QCOMPARE(ok(), QStringLiteral("No more occurrences of text  \n\"order\""));
    QCOMPARE(current(), QPoint(9, 4));
    // After the end the search starts over.
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 1));
}

void TestFindDialog::enterSearches() {
    auto* text = m_dialog->findChild<QComboBox*>(QStringLiteral("cbxText"));
    // Return fires the default Ok. "stock" matches "Stock low for item ABC" in row 2, and the
    // dialog stays open.
    QTest::keyClicks(text->lineEdit(), QStringLiteral("stock"));
    QTest::keyClick(text->lineEdit(), Qt::Key_Return);
    QCOMPARE(current(), QPoint(9, 2));
    QVERIFY(m_dialog->isVisible());
    // The text is kept for the next search.
    QCOMPARE(text->itemText(0), QStringLiteral("stock"));
}

void TestFindDialog::notFoundMessage() {
    setText(QStringLiteral("no such text"));
    // A failed search leaves the current cell where it was, and each further press reports the
    // same failure.
    m_grid->GotoCell(3, 2);
    const QPoint before = current();
    QCOMPARE(ok(), QStringLiteral("Could not find text \n\"no such text\""));
    QCOMPARE(current(), before);
    // Not found does not turn into "no more" on the next press.
    QCOMPARE(ok(), QStringLiteral("Could not find text \n\"no such text\""));
}

void TestFindDialog::movedCurrentCellStartsThere() {
    setText(QStringLiteral("order"));
    ok();
    QCOMPARE(current(), QPoint(9, 1));
    // The user goes elsewhere: a new search starts at that cell, which may itself be a hit.
    m_grid->GotoCell(9, 4);
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
    QCOMPARE(ok(), QStringLiteral("No more occurrences of text  \n\"order\""));

    // Changed settings start a new search as well.
    m_grid->GotoCell(9, 3);
    ok();
    QCOMPARE(current(), QPoint(9, 3));
    check(QStringLiteral("&Case sensitive"))->setChecked(true);
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
}

void TestFindDialog::titleRowHitGoesOn() {
    // A hit in the title row does not move the current cell; the next press must still go
    // on past it rather than find it again and again.
    check(QStringLiteral("&Find in fixed cells"))->setChecked(true);
    setText(QStringLiteral("Message text"));
    QCOMPARE(ok(), QString());
    QCOMPARE(ok(), QStringLiteral("No more occurrences of text  \n\"Message text\""));

    check(QStringLiteral("&Find in fixed cells"))->setChecked(false);
    QCOMPARE(ok(), QStringLiteral("Could not find text \n\"Message text\""));
}

void TestFindDialog::selectedCellsKeepFirstSelection() {
    QItemSelectionModel* sel = m_grid->selectionModel();
    GridModel* model = m_grid->Model();
    // Selects column 9 of grid rows 3 to 5; ModelRow turns grid rows into model rows. Rows 3 and 4
    // hold "order", while row 5 does not.
    sel->select(
        QItemSelection(model->index(model->ModelRow(3), 9), model->index(model->ModelRow(5), 9)),
        QItemSelectionModel::ClearAndSelect);
    radio(QStringLiteral("Selected cells"))->click();
    setText(QStringLiteral("order"));
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 3));
    // The hit selected one cell; the search still covers the cells selected at its start.
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
    QCOMPARE(ok(), QStringLiteral("No more occurrences of text  \n\"order\""));
    // Starting over searches the same cells again, not just the last hit that is selected now.
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 3));
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
}

void TestFindDialog::filteredRowsNotFound() {
    setText(QStringLiteral("order"));
    ok();
    QCOMPARE(current(), QPoint(9, 1));
    // A filter applied between two presses: only the rows left are searched.
    m_grid->Grid().SetRowFilter({2, 4, 5});
    m_grid->GotoCell(0, 2);
    QCOMPARE(ok(), QString());
    QCOMPARE(current(), QPoint(9, 4));
    QCOMPARE(ok(), QStringLiteral("No more occurrences of text  \n\"order\""));
}

void TestFindDialog::autoPositionMovesOffHit() {
    m_window->setGeometry(20, 20, 600, 400);
    setText(QStringLiteral("order"));
    ok();
    QCOMPARE(current(), QPoint(9, 1));
    const QModelIndex idx = m_grid->currentIndex();
    const QRect r = m_grid->visualRect(idx);
    // The cell is mapped to global coordinates so it can be compared with the dialog's frame
    // geometry.
    const QRect cell(m_grid->viewport()->mapToGlobal(r.topLeft()), r.size());

    // Over the found cell: without AutoPosition the dialog stays there.
    m_dialog->move(cell.topLeft() - QPoint(10, 10));
    // Going back to (0, 1) makes the press find (9, 1) again.
    m_grid->GotoCell(0, 1);
    ok();
    QCOMPARE(current(), QPoint(9, 1));
    QVERIFY(m_dialog->frameGeometry().intersects(cell));

    // With AutoPosition on, the same hit moves the dialog so it no longer covers the cell.
    m_dialog->SetAutoPosition(true);
    m_grid->GotoCell(0, 1);
    ok();
    QCOMPARE(current(), QPoint(9, 1));
    QVERIFY(!m_dialog->frameGeometry().intersects(cell));
}

void TestFindDialog::cancelHides() {
    auto* cancel = m_dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    // Cancel only hides the dialog, and Execute shows the same dialog again.
    cancel->click();
    QVERIFY(!m_dialog->isVisible());
    m_dialog->Execute();
    QVERIFY(m_dialog->isVisible());
}

void TestFindDialog::textsDriveTheSearch_data() {
    // What ticking the control of that text turns the search into.
    QTest::addColumn<QString>("text");
    QTest::addColumn<TFindParams>("params");
    // Builds parameters with Text "x", as set by the test, plus one change. Every other field
    // keeps TFindParams' default, which has to equal the dialog's starting state for the
    // comparison to hold. The default radios are clicked while already checked and stay checked.
    const auto with = [](auto change) {
        TFindParams p;
        p.Text = QStringLiteral("x");
        change(p);
        return p;
    };
    QTest::newRow("forward 1") << "Forward (top to bottom)" << with([](TFindParams& p) {
        p.Direction = TFindDirection::ForwardTopToBottom;
    });
    QTest::newRow("forward 2") << "Forward (left to right)" << with([](TFindParams& p) {
        p.Direction = TFindDirection::ForwardLeftToRight;
    });
    QTest::newRow("backward 1") << "Backward (bottom to top)" << with([](TFindParams& p) {
        p.Direction = TFindDirection::BackwardBottomToTop;
    });
    QTest::newRow("backward 2") << "Backward (right to left)" << with([](TFindParams& p) {
        p.Direction = TFindDirection::BackwardRightToLeft;
    });
    QTest::newRow("all cells") << "All cells"
                               << with([](TFindParams& p) { p.Scope = TFindScope::AllCells; });
    QTest::newRow("row") << "Current row only"
                         << with([](TFindParams& p) { p.Scope = TFindScope::CurrentRow; });
    QTest::newRow("column") << "Current column only"
                            << with([](TFindParams& p) { p.Scope = TFindScope::CurrentColumn; });
    QTest::newRow("selected") << "Selected cells"
                              << with([](TFindParams& p) { p.Scope = TFindScope::SelectedCells; });
    QTest::newRow("case") << "&Case sensitive"
                          << with([](TFindParams& p) { p.CaseSensitive = true; });
    QTest::newRow("whole words") << "&Whole words only"
                                 << with([](TFindParams& p) { p.WholeWords = true; });
    QTest::newRow("first char") << "&Match from first char"
                                << with([](TFindParams& p) { p.MatchFirst = true; });
    QTest::newRow("html") << "&Ignore HTML tags"
                          << with([](TFindParams& p) { p.IgnoreHTML = true; });
    QTest::newRow("fixed cells") << "&Find in fixed cells"
                                 << with([](TFindParams& p) { p.FixedCells = true; });
    QTest::newRow("wildcards") << "Match with &wildcards"
                               << with([](TFindParams& p) { p.Wildcards = true; });
}

void TestFindDialog::textsDriveTheSearch() {
    QFETCH(QString, text);
    QFETCH(TFindParams, params);
    setText(QStringLiteral("x"));
    // Radio buttons are tried first, then check boxes with the same text.
    QAbstractButton* control = radio(text);
    if (!control)
        control = check(text);
    QVERIFY(control);
    control->click();
    QCOMPARE(m_dialog->Params(), params);
}

void TestFindDialog::groupTexts() {
    QStringList titles;
    for (QGroupBox* g : m_dialog->findChildren<QGroupBox*>())
        titles << g->title();
    // Sorted, so the comparison does not depend on the order the group boxes are created in.
    titles.sort();
    QCOMPARE(titles, (QStringList{"Direction", "Options", "Scope"}));
    QStringList labels;
    for (QLabel* l : m_dialog->findChildren<QLabel*>())
        labels << l->text();
    // "Text to find" is the only label in the dialog.
    QCOMPARE(labels, QStringList{"Text to find"});
    QCOMPARE(m_dialog->findChild<QPushButton*>(QStringLiteral("btnOk"))->text(),
             QStringLiteral("Ok"));
}

QTEST_MAIN(TestFindDialog)
#include "tst_finddialog.moc"
