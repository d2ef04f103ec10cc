// The small platform controls: toggle switch, value list, labelled edit and up-down.

#include "platform/controls/LabeledEdit.h"
#include "platform/controls/ToggleSwitch.h"
#include "platform/controls/UpDown.h"
#include "platform/controls/ValueListEditor.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

// Slots ending in _data supply rows to the slot of the same name; each control is built on the
// stack or under a host widget that owns it.
class tst_controls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QStandardPaths test mode sends writable locations to test directories, so the controls touch
    // no real user files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void toggleSwitchStateFollowsCaption();
    void toggleSwitchUserInput_data();
    void toggleSwitchUserInput();
    void toggleSwitchIsAccessibleCheckBox();

    void valueListRowsAndCells();
    void valueListInsertBeforeCurrent();
    void valueListOnlyValuesEditable();
    void valueListCommitEditKeepsTypedValue();

    void labeledEditLabel_data();
    void labeledEditLabel();
    void labeledEditTextChangedOnlyOnChange();
    void labeledEditNumbersOnly();

    void upDownSteps_data();
    void upDownSteps();
    void upDownArrowKeysAndDisabled();
};

// --- toggle switch ---------------------------------------------------------------------------

void tst_controls::toggleSwitchStateFollowsCaption() {
    // SetStateCaptions takes the off caption first and the on caption second: the switch starts
    // off showing "Replace" and shows "Append" once on.
    TToggleSwitch sw;
    sw.SetStateCaptions(QStringLiteral("Replace"), QStringLiteral("Append"));
    QSignalSpy toggled(&sw, &TToggleSwitch::toggled);

    QCOMPARE(sw.State(), tssOff);
    QCOMPARE(sw.text(), QStringLiteral("Replace"));

    sw.SetState(tssOn);
    QCOMPARE(sw.State(), tssOn);
    QVERIFY(sw.isChecked());
    QCOMPARE(sw.text(), QStringLiteral("Append"));
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);

    // Setting the state the switch already has emits no toggled signal.
    sw.SetState(tssOn); // same state: no signal
    QCOMPARE(toggled.count(), 1);

    // New captions show at once in the current state.
    sw.SetStateCaptions(QStringLiteral("Off"), QStringLiteral("On"));
    QCOMPARE(sw.text(), QStringLiteral("On"));
    const QFontMetrics fm(sw.font());
    // The size hint must be wider than the caption's text alone.
    QVERIFY(sw.sizeHint().width() > fm.horizontalAdvance(QStringLiteral("On")));
}

void tst_controls::toggleSwitchUserInput_data() {
    QTest::addColumn<bool>("useKeyboard");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<TToggleSwitchState>("expected");
    // Mouse click and Space both switch it on, and a disabled switch ignores both.
    QTest::newRow("mouse") << false << true << tssOn;
    QTest::newRow("space") << true << true << tssOn;
    QTest::newRow("mouse, disabled") << false << false << tssOff;
    QTest::newRow("space, disabled") << true << false << tssOff;
}

void tst_controls::toggleSwitchUserInput() {
    QFETCH(bool, useKeyboard);
    QFETCH(bool, enabled);
    QFETCH(TToggleSwitchState, expected);

    TToggleSwitch sw;
    sw.SetStateCaptions(QStringLiteral("Replace"), QStringLiteral("Append"));
    sw.setEnabled(enabled);
    sw.show();
    // Waiting for the window to be exposed lets the click and key events reach a shown widget.
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    // Strong focus lets the switch take keyboard focus, which Space needs.
    QCOMPARE(sw.focusPolicy(), Qt::StrongFocus);

    if (useKeyboard)
        QTest::keyClick(&sw, Qt::Key_Space);
    else
        QTest::mouseClick(&sw, Qt::LeftButton, {}, sw.rect().center());
    QCOMPARE(sw.State(), expected);

    // A second click or Space turns it back off, so input toggles rather than only switching on.
    if (enabled) { // and back again
        if (useKeyboard)
            QTest::keyClick(&sw, Qt::Key_Space);
        else
            QTest::mouseClick(&sw, Qt::LeftButton, {}, sw.rect().center());
        QCOMPARE(sw.State(), tssOff);
    }
}

void tst_controls::toggleSwitchIsAccessibleCheckBox() {
    TToggleSwitch sw;
    sw.SetStateCaptions(QStringLiteral("Replace"), QStringLiteral("Append"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&sw);
    QVERIFY(iface);
    // The switch reports itself as a check box whose checked state and name follow the state and
    // current caption.
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QVERIFY(!iface->state().checked);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Replace"));

    sw.SetState(tssOn);
    QVERIFY(iface->state().checked);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Append"));
}

// --- value list ------------------------------------------------------------------------------

void tst_controls::valueListRowsAndCells() {
    // Cells takes column first, then row; row 0 is the title row, and InsertRow with true appends
    // and returns the new row's index.
    TValueListEditor vle;
    vle.SetTitleCaptions(QStringLiteral("Field"), QStringLiteral("Position"));
    QCOMPARE(vle.RowCount(), 1);
    QCOMPARE(vle.Cells(0, 0), QStringLiteral("Field"));
    QCOMPARE(vle.Cells(1, 0), QStringLiteral("Position"));

    QCOMPARE(vle.InsertRow(QStringLiteral("Date"), QStringLiteral("0"), true), 1);
    QCOMPARE(vle.InsertRow(QStringLiteral("Time"), QStringLiteral("10"), true), 2);
    QCOMPARE(vle.InsertRow(QStringLiteral("User"), QStringLiteral("18"), true), 3);
    QCOMPARE(vle.RowCount(), 4);
    QCOMPARE(vle.Cells(0, 2), QStringLiteral("Time"));
    QCOMPARE(vle.Cells(1, 3), QStringLiteral("18"));
    // Outside the table: empty, never a crash.
    QCOMPARE(vle.Cells(1, 4), QString());
    QCOMPARE(vle.Cells(2, 1), QString());
    QCOMPARE(vle.Cells(-1, 1), QString());

    vle.SetCells(1, 2, QStringLiteral("11"));
    QCOMPARE(vle.Cells(1, 2), QStringLiteral("11"));

    // The title row and rows beyond the end are not data rows.
    vle.DeleteRow(0);
    // The title row, a row equal to RowCount() and a negative row are all ignored, leaving four
    // rows.
    vle.DeleteRow(4);
    vle.DeleteRow(-3);
    QCOMPARE(vle.RowCount(), 4);
    QCOMPARE(vle.Cells(0, 0), QStringLiteral("Field"));

    // Deleting row 1 moves the later rows up, so "Time" and its edited value "11" are now row 1.
    vle.DeleteRow(1);
    QCOMPARE(vle.RowCount(), 3);
    QCOMPARE(vle.Cells(0, 1), QStringLiteral("Time"));
    QCOMPARE(vle.Cells(1, 1), QStringLiteral("11"));

    // Deleting from the bottom up keeps the remaining row numbers valid during the loop; only the
    // title row is left.
    for (int row = vle.RowCount() - 1; row >= 1; --row)
        vle.DeleteRow(row);
    QCOMPARE(vle.RowCount(), 1);
    QCOMPARE(vle.Cells(0, 1), QString());
}

void tst_controls::valueListInsertBeforeCurrent() {
    TValueListEditor vle;
    // Without a current row the pair goes to the top.
    vle.InsertRow(QStringLiteral("B"), QStringLiteral("2"), true);
    // InsertRow with false inserts before the current row, so with none set "A" goes to row 1 and
    // "B" moves to row 2.
    QCOMPARE(vle.InsertRow(QStringLiteral("A"), QStringLiteral("1"), false), 1);
    vle.InsertRow(QStringLiteral("D"), QStringLiteral("4"), true);
    // View rows leave out the title row, so view row 2 is data row 3; with rows A, B, D, inserting
    // "C" before it returns 3 and moves "D" to row 4.
    vle.setCurrentCell(2, 1); // data row 3, "D"
    QCOMPARE(vle.InsertRow(QStringLiteral("C"), QStringLiteral("3"), false), 3);
    QStringList keys;
    for (int row = 1; row < vle.RowCount(); ++row)
        keys << vle.Cells(0, row) + vle.Cells(1, row);
    QCOMPARE(keys, QStringList({"A1", "B2", "C3", "D4"}));
}

void tst_controls::valueListOnlyValuesEditable() {
    TValueListEditor vle;
    vle.InsertRow(QStringLiteral("Date"), QStringLiteral("0"), true);
    vle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vle));

    // An open editor shows as the index's widget.
    const QModelIndex key = vle.model()->index(0, 0);
    vle.setCurrentIndex(key);
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    vle.edit(key);
    QVERIFY(!vle.indexWidget(key));

    const QModelIndex value = vle.model()->index(0, 1);
    vle.setCurrentIndex(value);
    vle.edit(value);
    // The value column opens an editor for the same row.
    QVERIFY(vle.indexWidget(value));
}

void tst_controls::valueListCommitEditKeepsTypedValue() {
    TValueListEditor vle;
    vle.InsertRow(QStringLiteral("Date"), QStringLiteral("0"), true);
    vle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vle));

    const QModelIndex value = vle.model()->index(0, 1);
    vle.setCurrentIndex(value);
    vle.edit(value);
    auto* editor = qobject_cast<QLineEdit*>(vle.indexWidget(value));
    QVERIFY(editor);
    // Text typed into the open editor is not yet in the cell.
    editor->setText(QStringLiteral("42"));
    // Still in the editor: the cell has not seen it yet.
    QCOMPARE(vle.Cells(1, 1), QStringLiteral("0"));

    // CommitEdit writes the editor's text into the cell and closes the editor.
    vle.CommitEdit();
    QCOMPARE(vle.Cells(1, 1), QStringLiteral("42"));
    QVERIFY(!vle.indexWidget(value));

    vle.CommitEdit(); // nothing open: harmless
    QCOMPARE(vle.Cells(1, 1), QStringLiteral("42"));
}

// --- labelled edit ---------------------------------------------------------------------------

void tst_controls::labeledEditLabel_data() {
    QTest::addColumn<TLabeledEdit::TLabelPosition>("position");
    // Both label positions must give the same buddy, focus proxy and accessible name; only the
    // geometry check differs.
    QTest::newRow("above") << TLabeledEdit::lpAbove;
    QTest::newRow("left") << TLabeledEdit::lpLeft;
}

void tst_controls::labeledEditLabel() {
    QFETCH(TLabeledEdit::TLabelPosition, position);
    TLabeledEdit edit(QStringLiteral("Start row"));
    edit.SetLabelPosition(position);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    QCOMPARE(edit.EditLabel()->text(), QStringLiteral("Start row"));
    // The label's buddy and the control's focus proxy are both the inner edit, so the label's
    // mnemonic and focus go to the field.
    QCOMPARE(edit.EditLabel()->buddy(), edit.Edit());
    QCOMPARE(edit.focusProxy(), edit.Edit());

    const QRect label = edit.EditLabel()->geometry();
    const QRect field = edit.Edit()->geometry();
    // Above: the label ends before the field starts. Left: the label ends left of the field and
    // their rows overlap.
    if (position == TLabeledEdit::lpAbove) {
        QVERIFY(label.bottom() < field.top());
    } else {
        QVERIFY(label.right() < field.left());
        QVERIFY(label.top() < field.bottom() && field.top() < label.bottom());
    }

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit.Edit());
    QVERIFY(iface);
    // The inner edit's accessible name is the label text.
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Start row"));
}

void tst_controls::labeledEditTextChangedOnlyOnChange() {
    TLabeledEdit edit(QStringLiteral("Filename"));
    QSignalSpy changed(&edit, &TLabeledEdit::textChanged);
    // textChanged fires only when the text changes: setting "a" twice emits once, and each typed
    // character emits once, three signals in all.
    edit.setText(QStringLiteral("a"));
    QCOMPARE(changed.count(), 1);
    edit.setText(QStringLiteral("a"));
    QCOMPARE(changed.count(), 1);
    QTest::keyClicks(edit.Edit(), QStringLiteral("bc"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("abc"));
}

void tst_controls::labeledEditNumbersOnly() {
    TLabeledEdit edit(QStringLiteral("Start row"));
    edit.SetNumbersOnly(true);
    // Only digits are accepted from typing, signs and spaces included, so "a1-b2 +" leaves "12".
    QTest::keyClicks(edit.Edit(), QStringLiteral("a1-b2 +"));
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // The program may set anything; the edit only filters what is typed.
    edit.setText(QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("x"));

    // Turning the filter off lets letters be typed again.
    edit.SetNumbersOnly(false);
    edit.setText(QString());
    QTest::keyClicks(edit.Edit(), QStringLiteral("a1"));
    QCOMPARE(edit.text(), QStringLiteral("a1"));
}

// --- up-down ---------------------------------------------------------------------------------

void tst_controls::upDownSteps_data() {
    // Rows set the edit's starting text, the up-down's position, wrapping and the signed number of
    // clicks, with the text expected after them; the range is always 0 to 100.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("steps"); // positive: up, negative: down
    QTest::addColumn<QString>("expected");

    QTest::newRow("up") << "5" << 0 << false << 1 << "6";
    QTest::newRow("down") << "5" << 0 << false << -2 << "3";
    QTest::newRow("stops at 0") << "0" << 0 << false << -1 << "0";
    // From 99, three clicks up reach 100 and then stay there.
    QTest::newRow("stops at 100") << "99" << 0 << false << 3 << "100";
    // An edit with no number steps from the position set on the up-down: 7 up gives 8.
    QTest::newRow("no number: from the position") << "" << 7 << false << 1 << "8";
    // The typed 250 is first brought to the top of the range, then stepped: 100 down gives 99.
    QTest::newRow("typed above the range") << "250" << 0 << false << -1 << "99";
    // With wrap on, stepping up past 100 gives 0 and stepping down past 0 gives 100.
    QTest::newRow("wraps up") << "100" << 0 << true << 1 << "0";
    QTest::newRow("wraps down") << "0" << 0 << true << -1 << "100";
}

void tst_controls::upDownSteps() {
    QFETCH(QString, start);
    QFETCH(int, position);
    QFETCH(bool, wrap);
    QFETCH(int, steps);
    QFETCH(QString, expected);

    QWidget host;
    auto* edit = new QLineEdit(start, &host);
    auto* ud = new TUpDown(&host);
    ud->SetRange(0, 100);
    ud->SetWrap(wrap);
    ud->SetPosition(position);
    ud->SetAssociate(edit);
    QCOMPARE(edit->text(), start); // setting the position leaves the edit alone
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    QSignalSpy changed(edit, &QLineEdit::textChanged);
    // The sign of steps picks the button and its size the number of clicks.
    QToolButton* button = steps > 0 ? ud->UpButton() : ud->DownButton();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(edit->text(), expected);
    // The up-down's position follows the number written to the edit.
    QCOMPARE(ud->Position(), expected.toInt());
    // The edit's change handler is how a step reaches its option.
    QCOMPARE(changed.isEmpty(), expected == start);
}

// Up and Down keys pressed in the associated edit step the value: 10 up is 11, then two steps down
// give 9; once the up-down is disabled the keys change nothing.
void tst_controls::upDownArrowKeysAndDisabled() {
    QWidget host;
    auto* edit = new QLineEdit(QStringLiteral("10"), &host);
    auto* ud = new TUpDown(&host);
    ud->SetRange(0, 100);
    ud->SetAssociate(edit);
    // Both arrow buttons carry an accessible name.
    QVERIFY(!ud->UpButton()->accessibleName().isEmpty());
    QVERIFY(!ud->DownButton()->accessibleName().isEmpty());

    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("11"));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("9"));

    ud->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("9"));

    // An edit that goes away first must not leave the up-down with a dangling filter.
    ud->setEnabled(true);
    // Deleting the edit clears the association; the position kept from the last key step (9) still
    // steps, so StepUp gives 10.
    delete edit;
    QCOMPARE(ud->Associate(), nullptr);
    ud->StepUp();
    QCOMPARE(ud->Position(), 10);
}

QTEST_MAIN(tst_controls)
#include "tst_controls.moc"
