// The column manager and the column editor, driven as a user drives them: ticks, the editor on
// one column, the reset question, and what OK, Cancel, Escape and the close box leave behind in
// the column table and the grid.

#include "platform/widgets/FixedPitchFont.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/logic/ColumnList.h"
#include "settings/uColumn.h"
#include "settings/uColumns.h"
#include "support_script.h"
#include "support_tables.h"
#include "viewer/logic/uSettings.h"

#include "shared/support_widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

using vt_test::child;
using vt_test::click;

// Every helper below reaches the manager's checkable list through this object name, so a renamed
// list breaks all of them at once.
QListWidget* columnList(const QWidget* dialog) {
    return child<QListWidget>(dialog, "chklbxColumns");
}

// The built-in table with field names and text widths that no dialog may touch.
tyColums defaultTable() {
    // One entry per column, all shown, since Hidden is never set here.
    tyColums columns(ColumnCount);
    for (int i = 0; i < ColumnCount; ++i) {
        columns[i].Title = DefaultColumnTitle(i);
        columns[i].FieldDescr = DefaultFieldDescr(i);
        columns[i].HAlign = DefaultColumnAlignment(i);
        // A distinct width per column, e.g. column 0 gets 10 and column 11 gets 21. A dialog that
        // copies, resets or swaps widths therefore fails sameColumns.
        columns[i].TextMaxtWidth = 10 + i;
    }
    return columns;
}

// A table changed the way a user might have changed it before opening the manager.
tyColums editedTable() {
    tyColums columns = defaultTable();
    // Column 0's field name changes as well as its title, so a reset can show that field names
    // survive while titles go back to the built-in ones.
    columns[0].Title = QStringLiteral("Nr");
    columns[0].FieldDescr = QStringLiteral("Num");
    columns[3].Hidden = true;
    columns[7].HAlign = taLeftJustify;
    return columns;
}

// A grid as a load leaves it: a title row from the table, two data rows, hidden columns.
void fillGrid(TAdvStringGrid& view, const tyColums& columns) {
    StringGrid& grid = view.Grid();
    // Row 0 is the fixed title row and rows 1 and 2 hold data. For column 4 they hold "a4" and
    // "b4", so a column moved or cleared by a dialog shows up as a wrong cell.
    grid.SetRowCount(3);
    grid.SetFixedRows(1);
    for (int c = 0; c < ColumnCount; ++c) {
        grid.SetCells(c, 0, columns[c].Title);
        grid.SetCells(c, 1, QStringLiteral("a%1").arg(c));
        grid.SetCells(c, 2, QStringLiteral("b%1").arg(c));
        // Columns hidden in the table start hidden in the grid, so grid and table agree before any
        // dialog runs.
        if (columns[c].Hidden)
            grid.HideColumn(c);
    }
}

// The grid shows exactly the table's titles and hidden columns.
void checkGridMatches(const TAdvStringGrid& view, const tyColums& columns) {
    const StringGrid& grid = view.Grid();
    for (int c = 0; c < ColumnCount; ++c) {
        // The grid's title row must carry the table's titles, set by the dialog on OK or left
        // alone otherwise.
        QCOMPARE(grid.Cells(c, 0), columns[c].Title);
        QCOMPARE(grid.IsHiddenColumn(c), columns[c].Hidden);
        // The grid's own hidden flag and the view's are checked separately, since the two must
        // agree.
        QCOMPARE(view.isColumnHidden(c), columns[c].Hidden);
        // Data row 1 unchanged proves the dialog only rewrote titles and visibility.
        QCOMPARE(grid.Cells(c, 1), QStringLiteral("a%1").arg(c));
    }
}

// Snapshot of the manager's list taken inside a script step, for checking after the modal loop has
// returned.
struct ListState {
    QStringList texts;
    QList<bool> ticks;
    // Both flags start true, so a check for false fails when the step that should fill the
    // snapshot never ran.
    bool anySelected = true;
    bool editEnabled = true;
};

ListState listState(const QWidget* dialog) {
    ListState s;
    QListWidget* list = columnList(dialog);
    for (int i = 0; i < list->count(); ++i) {
        s.texts << list->item(i)->text();
        // Only Qt::Checked counts as ticked; any other state reads as unticked.
        s.ticks << (list->item(i)->checkState() == Qt::Checked);
    }
    s.anySelected = !list->selectedItems().isEmpty();
    // The Edit button is read in the same snapshot because its state follows the list's selection.
    s.editEnabled = child<QPushButton>(dialog, "bbtEdit")->isEnabled();
    return s;
}

// A line is ticked exactly when its column is not hidden. For editedTable only index 3 comes out
// false.
QList<bool> ticksOf(const tyColums& columns) {
    QList<bool> ticks;
    for (const tyColum& c : columns)
        ticks << !c.Hidden;
    return ticks;
}

void setTick(const QWidget* dialog, int row, bool ticked) {
    // Sets the state on the item directly, with no mouse event and no focus change, the way an
    // accessibility tool would.
    columnList(dialog)->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// Selects a list line with the mouse.
void selectRow(const QWidget* dialog, int row) {
    QListWidget* list = columnList(dialog);
    // The rect is in viewport coordinates, which is why the click below goes to the viewport and
    // not the list.
    const QRect r = list->visualItemRect(list->item(row));
    // Right of the tick box, so the click selects without changing the tick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 4, r.center().y()));
}

// The three ways of leaving a dialog without OK. Each must leave the table as it was.
enum class CloseWay { Button, Escape, CloseBox };

// cancelButton is an object name because the two dialogs name their cancel buttons differently:
// "bbtCancel" in the editor, "bbtCancek" in the manager.
void closeWithoutOk(QWidget* dialog, CloseWay way, const char* cancelButton) {
    switch (way) {
    case CloseWay::Button:
        click(dialog, cancelButton);
        break;
    case CloseWay::Escape:
        // Escape is sent to the dialog itself, which QDialog handles as a reject.
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case CloseWay::CloseBox:
        // close() goes through the dialog's close event, the same path as the title bar's close
        // box.
        dialog->close();
        break;
    }
}

} // namespace

// Lets QTest::addColumn<CloseWay> and QFETCH carry the enum in data rows.
Q_DECLARE_METATYPE(CloseWay)

class TestColumns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at test locations, so anything the dialogs or settings code write
    // stays out of the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- The column editor ------------------------------------------------------------------

    void editorLayout() {
        TfrmColumn dialog;
        dialog.show();
        // Waits until the window is on screen so that layouts have settled before positions and
        // sizes are compared.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Column"));
        QCOMPARE(child<QLabel>(&dialog, "lblTitle")->text(), QStringLiteral("&Title"));
        QCOMPARE(child<QLabel>(&dialog, "lblTitle")->buddy(),
                 child<QLineEdit>(&dialog, "edtTitle"));
        QCOMPARE(child<QCheckBox>(&dialog, "chkHidden")->text(), QStringLiteral("&Hidden"));
        QCOMPARE(child<QLabel>(&dialog, "lblAlignment")->text(), QStringLiteral("Alignment"));
        QCOMPARE(child<QPushButton>(&dialog, "bbtOk")->text(), QStringLiteral("OK"));
        QVERIFY(child<QPushButton>(&dialog, "bbtOk")->isDefault());
        // OK and the cancel button are checked by caption; OK must also be the default so Return
        // presses it.
        QCOMPARE(child<QPushButton>(&dialog, "bbtCancel")->text(), QStringLiteral("Annuler"));

        auto* left = child<QToolButton>(&dialog, "sbtLeft");
        auto* centre = child<QToolButton>(&dialog, "sbtCentre");
        auto* right = child<QToolButton>(&dialog, "sbtRight");
        QCOMPARE(left->text(), QStringLiteral("&Left"));
        QCOMPARE(centre->text(), QStringLiteral("&Centre"));
        QCOMPARE(right->text(), QStringLiteral("&Right"));
        // Left, centre and right in that order along the row.
        QVERIFY(left->x() < centre->x() && centre->x() < right->x());
        // One button down at any time, Left at the start; a down button stays down when
        // pressed again.
        const QList<QToolButton*> buttons{left, centre, right};
        // Counts the checked alignment buttons; the buttons behave as an exclusive group, so the
        // count must stay at one.
        auto downCount = [&] {
            return std::count_if(buttons.begin(), buttons.end(),
                                 [](QToolButton* b) { return b->isChecked(); });
        };
        QVERIFY(left->isChecked());
        // Right is clicked twice: the second click proves a button that is already down stays down
        // rather than toggling off.
        for (QToolButton* b : {centre, right, right, left}) {
            QTest::mouseClick(b, Qt::LeftButton);
            QVERIFY(b->isChecked());
            QCOMPARE(downCount(), 1);
        }

        // The button bar sits right under the alignment row, and the dialog ends with it.
        auto* row = child<QWidget>(&dialog, "pnlAlignment");
        auto* bar = child<QWidget>(&dialog, "pnlBottom");
        // Maps the panel's bottom edge into dialog coordinates, because the panel may sit inside
        // other widgets.
        const int rowBottom = row->mapTo(&dialog, QPoint(0, row->height())).y();
        QCOMPARE(bar->y(), rowBottom);
        // The dialog's height ends exactly at the button bar, so there is no blank space below it.
        QCOMPARE(dialog.height(), rowBottom + bar->height());
        QVERIFY(dialog.width() >= 267);
        // Every control has its room, top to bottom, none over another.
        int previousBottom = 0;
        // Names in top-to-bottom order. Each rect must start at or below the previous one's
        // bottom, which rules out overlap.
        for (const char* name :
             {"lblTitle", "edtTitle", "chkHidden", "lblAlignment", "pnlAlignment", "bbtOk"}) {
            auto* w = child<QWidget>(&dialog, name);
            const QRect r(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            // At least the minimum size hint, so no control is squeezed and clipped.
            QVERIFY2(r.height() >= w->minimumSizeHint().height(), name);
            QVERIFY2(r.top() >= previousBottom, name);
            QVERIFY2(dialog.rect().contains(r), name);
            // QRect::bottom() is inclusive, hence the +1 to get the first free row.
            previousBottom = r.bottom() + 1;
        }
        // Equal minimum and maximum size means the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    }

    void editorOpensWithAlignmentDown_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("down");
        // Each alignment value is paired with the single tool button that must be down when the
        // editor opens.
        QTest::newRow("left") << int(taLeftJustify) << QStringLiteral("sbtLeft");
        QTest::newRow("right") << int(taRightJustify) << QStringLiteral("sbtRight");
        QTest::newRow("centre") << int(taCenter) << QStringLiteral("sbtCentre");
    }

    void editorOpensWithAlignmentDown() {
        QFETCH(int, align);
        QFETCH(QString, down);
        // Column 7 from the built-in table, whose title the editor is expected to show as "Ms". It
        // is hidden here, so the Hidden box must open ticked.
        tyColum column = defaultTable()[7];
        column.Hidden = true;
        column.HAlign = static_cast<TAlignment>(align);
        // Kept so the final check can prove that OK with nothing touched changes no field.
        const tyColum before = column;

        QStringList downButtons;
        QString title;
        bool hidden = false;
        ModalScript script;
        // Records every button that is down, so a second down button shows up as an extra list
        // entry rather than passing unnoticed.
        script.on(QStringLiteral("frmColumn"), [&](QWidget* dialog) {
            for (const char* name : {"sbtLeft", "sbtCentre", "sbtRight"}) {
                if (child<QToolButton>(dialog, name)->isChecked())
                    downButtons << QLatin1String(name);
            }
            title = child<QLineEdit>(dialog, "edtTitle")->text();
            hidden = child<QCheckBox>(dialog, "chkHidden")->isChecked();
            click(dialog, "bbtOk");
        });
        // EditColumn runs the editor modally; the script drives it from timer callbacks and the
        // call returns only after OK.
        EditColumn(column);
        // On failure the message names the dialog the script was still waiting for.
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QCOMPARE(downButtons, QStringList{down});
        QCOMPARE(title, QStringLiteral("Ms"));
        QVERIFY(hidden);
        QVERIFY(sameColumns({column}, {before}));
    }

    void editorOkStoresAllFields_data() {
        QTest::addColumn<int>("startAlign");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("title");
        // Each start alignment differs from the button pressed, so the stored alignment can only
        // be right if the press took effect.
        QTest::newRow("centre, untrimmed title")
            << int(taLeftJustify) << QStringLiteral("sbtCentre") << int(taCenter)
            << QStringLiteral("  Spaced out  ");
        // An empty title must be stored as empty.
        QTest::newRow("right, empty title")
            << int(taCenter) << QStringLiteral("sbtRight") << int(taRightJustify) << QString();
        QTest::newRow("left") << int(taRightJustify) << QStringLiteral("sbtLeft")
                              << int(taLeftJustify) << QStringLiteral("Who");
    }

    void editorOkStoresAllFields() {
        QFETCH(int, startAlign);
        QFETCH(QString, press);
        QFETCH(int, align);
        QFETCH(QString, title);
        // Column 6 starts shown, so the single click on the Hidden box below must leave it hidden.
        tyColum column = defaultTable()[6];
        column.HAlign = static_cast<TAlignment>(startAlign);
        const tyColum before = column;

        ModalScript script;
        script.on(QStringLiteral("frmColumn"), [&](QWidget* dialog) {
            auto* edit = child<QLineEdit>(dialog, "edtTitle");
            // Cleared first so that keyClicks builds the title from nothing, and an empty row
            // types nothing.
            edit->clear();
            QTest::keyClicks(edit, title);
            auto* hidden = child<QCheckBox>(dialog, "chkHidden");
            // On the tick box itself: the check box is wider than its box and caption.
            QTest::mouseClick(hidden, Qt::LeftButton, {}, QPoint(6, hidden->height() / 2));
            // The button is found by the row's object name, e.g. "sbtCentre".
            QTest::mouseClick(dialog->findChild<QToolButton*>(press), Qt::LeftButton);
            click(dialog, "bbtOk");
        });
        EditColumn(column);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QCOMPARE(column.Title, title);
        QVERIFY(column.Hidden);
        QCOMPARE(int(column.HAlign), align);
        // Field name and text width cannot be edited in the editor, so OK must carry them over
        // untouched.
        QCOMPARE(column.FieldDescr, before.FieldDescr);
        QCOMPARE(column.TextMaxtWidth, before.TextMaxtWidth);
    }

    void editorKeepsALongTitleWhole_data() {
        // Longer than the 32,767 characters a line edit takes by default.
        QString longTitle;
        // Appends "Title 0 ", "Title 1 ", and so on until there are at least 40,000 characters;
        // the truncate then makes it exactly 40,000.
        for (int i = 0; longTitle.size() < 40'000; ++i)
            longTitle += QStringLiteral("Title %1 ").arg(i);
        longTitle.truncate(40'000);
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("edit"); // what is done to the title box
        QTest::addColumn<QString>("title");
        // No edit at all: OK must hand back the full 40,000 characters it was given.
        QTest::newRow("untouched") << longTitle << QString() << longTitle;
        // Typing at the end must give 40,004 characters, the long title plus " end".
        QTest::newRow("typed at its end")
            << longTitle << QStringLiteral("type") << longTitle + QStringLiteral(" end");
        // Pasting must replace the short title with all 40,000 characters.
        QTest::newRow("pasted over a short one")
            << QStringLiteral("Log number") << QStringLiteral("paste") << longTitle;
    }

    void editorKeepsALongTitleWhole() {
        QFETCH(QString, start);
        QFETCH(QString, edit);
        QFETCH(QString, title);
        tyColum column = defaultTable()[0];
        column.Title = start;
        ModalScript script;
        script.on(QStringLiteral("frmColumn"), [&](QWidget* dialog) {
            auto* box = child<QLineEdit>(dialog, "edtTitle");
            if (edit == QStringLiteral("type")) {
                // end(false) moves the cursor to the end without selecting, so the typed text is
                // appended rather than replacing the title.
                box->setFocus();
                box->end(false);
                QTest::keyClicks(box, QStringLiteral(" end"));
            } else if (edit == QStringLiteral("paste")) {
                // Goes through the system clipboard, and selectAll makes the paste replace "Log
                // number" entirely.
                QGuiApplication::clipboard()->setText(title);
                box->selectAll();
                box->paste();
            }
            click(dialog, "bbtOk");
        });
        EditColumn(column);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        // Comparing sizes first makes a truncation show as a plain length mismatch before the full
        // string comparison.
        QCOMPARE(column.Title.size(), title.size());
        QCOMPARE(column.Title, title);
    }

    void editorWithoutOkKeepsEntry_data() {
        QTest::addColumn<CloseWay>("way");
        QTest::newRow("Annuler") << CloseWay::Button;
        QTest::newRow("Escape") << CloseWay::Escape;
        QTest::newRow("close box") << CloseWay::CloseBox;
    }

    void editorWithoutOkKeepsEntry() {
        QFETCH(CloseWay, way);
        tyColum column = defaultTable()[0];
        const tyColum before = column;
        ModalScript script;
        script.on(QStringLiteral("frmColumn"), [&](QWidget* dialog) {
            // All three editable fields are changed before leaving, so any of them leaking into
            // the column fails the comparison.
            child<QLineEdit>(dialog, "edtTitle")->setText(QStringLiteral("Changed"));
            child<QCheckBox>(dialog, "chkHidden")->setChecked(true);
            child<QToolButton>(dialog, "sbtRight")->click();
            closeWithoutOk(dialog, way, "bbtCancel");
        });
        EditColumn(column);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QVERIFY(sameColumns({column}, {before}));
    }

    // ---- The column manager -----------------------------------------------------------------

    void managerOpensWithTheTable() {
        const tyColums columns = editedTable();
        // The manager is built straight from the table and shown non-modally, so the test can
        // inspect it without a script.
        TfrmManageColumns dialog(columns, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Manage Columns"));

        const ListState s = listState(&dialog);
        // Lines pad the title with blanks and end in a bar-delimited mark. Column 0's mark sits in
        // the middle slot, and the left-justified column 7 puts "L" first.
        QCOMPARE(s.texts, ColumnItemTexts(columns));
        QCOMPARE(s.texts[0], QStringLiteral("Nr             |  C  |"));
        QCOMPARE(s.texts[7], QStringLiteral("Ms             |L    |"));
        QCOMPARE(s.ticks, ticksOf(columns));
        // Nothing is selected when the manager opens, so Edit starts disabled.
        QVERIFY(!s.anySelected);
        QVERIFY(!s.editEnabled);

        QListWidget* list = columnList(&dialog);
        // A fixed-pitch font is what lets the blank padding line the marks up from one line to the
        // next.
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QCOMPARE(list->font(), FixedPitchFont());
        QCOMPARE(child<QPushButton>(&dialog, "bbtOk")->text(), QStringLiteral("OK"));
        QVERIFY(child<QPushButton>(&dialog, "bbtOk")->isDefault());
        // The manager's cancel button is found by the object name "bbtCancek".
        QCOMPARE(child<QPushButton>(&dialog, "bbtCancek")->text(), QStringLiteral("Annuler"));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

        // Selecting a line enables Edit.
        selectRow(&dialog, 4);
        QCOMPARE(list->currentRow(), 4);
        QVERIFY(child<QPushButton>(&dialog, "bbtEdit")->isEnabled());
        // The click selected the line without changing its tick.
        QCOMPARE(listState(&dialog).ticks, ticksOf(columns));
    }

    // Titles in Chinese are wider than the blanks that fill the other lines up, even in a
    // fixed-pitch font; every line must still show its alignment mark whole.
    void wideTitlesAreShownWhole() {
        // Titles 3 and 9 are Chinese and title 10 is long Latin text, so every width case appears
        // in one list.
        tyColums columns = defaultTable();
        columns[3].Title = QStringLiteral("子对象");
        columns[9].Title = QStringLiteral("消息文本消息文本");
        columns[10].Title = QStringLiteral("A long column title in Latin letters");
        TfrmManageColumns dialog(columns, {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget* list = columnList(&dialog);
        const QFontMetrics metrics(list->font());
        // The tick box takes this much room before the text starts.
        const int indicator = list->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        for (int i = 0; i < list->count(); ++i) {
            const QString text = list->item(i)->text();
            // A lower bound only: each line's rect must fit at least the tick box plus the text's
            // advance, or the trailing mark is clipped.
            QVERIFY2(list->visualItemRect(list->item(i)).width() >=
                         indicator + metrics.horizontalAdvance(text),
                     qPrintable(text));
        }
    }

    void iconButtonsAreNamedForAssistiveTools_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("reset") << QStringLiteral("bbtReset") << QStringLiteral("Reset");
        QTest::newRow("edit") << QStringLiteral("bbtEdit") << QStringLiteral("Edit");
    }

    void iconButtonsAreNamedForAssistiveTools() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        TfrmManageColumns dialog(defaultTable(), {});
        auto* b = dialog.findChild<QPushButton*>(button);
        QVERIFY(b);
        // Icon-only buttons, so the caption is empty and the accessible name is the only name a
        // tool can read.
        QVERIFY(b->text().isEmpty());
        // A 16-pixel pixmap must exist, so the button is not left blank.
        QVERIFY(!b->icon().pixmap(16).isNull());
        QCOMPARE(b->accessibleName(), name);
        QVERIFY(!b->toolTip().isEmpty());
        // Square, and on the left of OK and Annuler.
        QCOMPARE(b->width(), b->height());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Reset and Edit come before OK on the left, in that order.
        QVERIFY(b->x() < child<QPushButton>(&dialog, "bbtOk")->x());
        QVERIFY(child<QPushButton>(&dialog, "bbtReset")->x() <
                child<QPushButton>(&dialog, "bbtEdit")->x());
    }

    // An assistive tool finds each dialog by its title and each control by its name.
    void controlsFoundByAssistiveTools_data() {
        QTest::addColumn<QString>("dialogTitle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("control");
        const QString manager = QStringLiteral("Manage Columns");
        const QString editor = QStringLiteral("Column");
        // Each row names the window by title, the accessible name to look for, and the object name
        // the match must have.
        QTest::newRow("column list") << manager << "Columns"
                                     << "chklbxColumns";
        QTest::newRow("reset") << manager << "Reset"
                               << "bbtReset";
        QTest::newRow("edit") << manager << "Edit"
                              << "bbtEdit";
        QTest::newRow("manager ok") << manager << "OK"
                                    << "bbtOk";
        QTest::newRow("manager cancel") << manager << "Annuler"
                                        << "bbtCancek";
        QTest::newRow("title") << editor << "Title"
                               << "edtTitle";
        QTest::newRow("hidden") << editor << "Hidden"
                                << "chkHidden";
        QTest::newRow("left") << editor << "Left"
                              << "sbtLeft";
        QTest::newRow("centre") << editor << "Centre"
                                << "sbtCentre";
        QTest::newRow("right") << editor << "Right"
                               << "sbtRight";
        QTest::newRow("editor ok") << editor << "OK"
                                   << "bbtOk";
        QTest::newRow("editor cancel") << editor << "Annuler"
                                       << "bbtCancel";
    }

    void controlsFoundByAssistiveTools() {
        QFETCH(QString, dialogTitle);
        QFETCH(QString, name);
        QFETCH(QString, control);
        // Both dialogs are shown at once, non-modally, so each row can find its own window among
        // the top-level widgets.
        TfrmManageColumns manager(defaultTable(), {});
        TfrmColumn editor;
        manager.show();
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));

        QWidget* window = nullptr;
        // Takes the last visible window with that title.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == dialogTitle)
                window = w;
        }
        QVERIFY(window);
        // Held in a std::function so the lambda can call itself to search the tree depth-first.
        std::function<QAccessibleInterface*(QAccessibleInterface*)> find =
            [&](QAccessibleInterface* node) -> QAccessibleInterface* {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* c = node->child(i);
                // A child interface can be null; it is skipped rather than searched.
                if (!c)
                    continue;
                // A label carries its control's name; the tool wants the control.
                if (c->text(QAccessible::Name) == name && c->role() != QAccessible::StaticText)
                    return c;
                if (QAccessibleInterface* deeper = find(c))
                    return deeper;
            }
            return nullptr;
        };
        QAccessibleInterface* found = find(QAccessible::queryAccessibleInterface(window));
        QVERIFY(found);
        QVERIFY(found->object());
        QCOMPARE(found->object()->objectName(), control);
        // A control a tool can name but not focus would be useless from the keyboard.
        QVERIFY(found->state().focusable);

        // The list's lines are there too, ticked as their columns are shown.
        if (control == QLatin1String("chklbxColumns")) {
            // The list exposes one child per column. With the built-in table nothing is hidden, so
            // every line must be checkable and checked.
            QCOMPARE(found->childCount(), ColumnCount);
            const QStringList texts = ColumnItemTexts(defaultTable());
            for (int i = 0; i < ColumnCount; ++i) {
                QAccessibleInterface* line = found->child(i);
                QVERIFY(line);
                QCOMPARE(line->text(QAccessible::Name), texts[i]);
                QVERIFY(line->state().checkable && line->state().checked);
            }
        }
    }

    void spaceBarTicks() {
        const tyColums columns = defaultTable();
        TfrmManageColumns dialog(columns, {});
        dialog.show();
        // Key events reach the list only once the dialog is the active window.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QListWidget* list = columnList(&dialog);
        list->setFocus();
        // Home goes to row 0 and three Downs reach row 3, which also selects it and enables Edit.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 3);
        QVERIFY(child<QPushButton>(&dialog, "bbtEdit")->isEnabled());

        // Space unticks row 3. Three more Downs reach row 6, where Space unticks and then ticks
        // again.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(6)->checkState(), Qt::Unchecked);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->item(6)->checkState(), Qt::Checked);

        // Leaving the list takes the ticks into the dialog's table.
        child<QPushButton>(&dialog, "bbtCancek")->setFocus();
        // Row 3 is now hidden in the dialog's table, while row 6, ticked twice, is shown again.
        QVERIFY(dialog.LocColumns()[3].Hidden);
        QVERIFY(!dialog.LocColumns()[6].Hidden);
    }

    // A user without a mouse: every key goes to whichever control has the focus.
    void keyboardAlone() {
        tyColums columns = defaultTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        // Sends each key to whichever widget has the focus, so the test follows the focus as a
        // keyboard user would instead of naming targets.
        auto press = [](int key, Qt::KeyboardModifiers mods = {}) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key(key), mods);
        };
        auto focusName = [] {
            QWidget* focus = QApplication::focusWidget();
            // Empty when no widget has the focus, which then fails the name comparisons.
            return focus ? focus->objectName() : QString();
        };

        QStringList visited;
        bool editorHidden = false;
        QString focusAfterEdit;
        ModalScript script;
        // Three steps: the manager, the editor opened from Edit, and the manager again once the
        // editor has closed.
        script
            .on(QStringLiteral("frmManageColumns"),
                [&](QWidget* dialog) {
                    QApplication::setActiveWindow(dialog);
                    // The manager opens with the focus on the list.
                    QCOMPARE(focusName(), QStringLiteral("chklbxColumns"));
                    // Home then two Downs reach row 2.
                    press(Qt::Key_Home);
                    press(Qt::Key_Down);
                    press(Qt::Key_Down);
                    press(Qt::Key_Space); // unticks "Object"
                    // Four Tabs must visit Reset, Edit, OK and the cancel button in that order.
                    for (int i = 0; i < 4; ++i) {
                        press(Qt::Key_Tab);
                        visited << focusName();
                    }
                    // Two Backtabs from the cancel button land on Edit. Space presses it, opening
                    // the editor for the current row 2.
                    press(Qt::Key_Backtab);
                    press(Qt::Key_Backtab);
                    QCOMPARE(focusName(), QStringLiteral("bbtEdit"));
                    press(Qt::Key_Space);
                })
            .on(QStringLiteral("frmColumn"),
                [&](QWidget* dialog) {
                    QApplication::setActiveWindow(dialog);
                    // The editor opens with the focus in the title.
                    QCOMPARE(focusName(), QStringLiteral("edtTitle"));
                    // Tabbing away and back with Alt+T selects the whole title, so typing "Obj"
                    // replaces it rather than adding to it.
                    press(Qt::Key_Tab);
                    // The label's accelerator goes back to the title, all of it selected.
                    press(Qt::Key_T, Qt::AltModifier);
                    QCOMPARE(focusName(), QStringLiteral("edtTitle"));
                    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Obj"));
                    press(Qt::Key_Tab);
                    // Row 2 was unticked in the manager, so the box must arrive ticked. Space then
                    // unticks it, leaving the column shown.
                    editorHidden = child<QCheckBox>(dialog, "chkHidden")->isChecked();
                    press(Qt::Key_Space);
                    press(Qt::Key_Tab);
                    QCOMPARE(focusName(), QStringLiteral("sbtLeft"));
                    // The Right arrow moves from Left to Centre in the exclusive group, giving the
                    // centred alignment the result expects.
                    press(Qt::Key_Right);
                    // Return presses the editor's default OK button.
                    press(Qt::Key_Return);
                })
            .on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
                QApplication::setActiveWindow(dialog);
                // After the editor closes, the focus is expected back on OK.
                focusAfterEdit = focusName();
                // Return presses OK and applies everything.
                press(Qt::Key_Return);
            });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));

        QCOMPARE(visited, (QStringList{"bbtReset", "bbtEdit", "bbtOk", "bbtCancek"}));
        QVERIFY(editorHidden);
        QCOMPARE(focusAfterEdit, QStringLiteral("bbtOk"));
        tyColums expected = defaultTable();
        // Row 2 ends with the new title and centre alignment. It stays shown because the editor's
        // untick of Hidden overrode the manager's untick.
        expected[2].Title = QStringLiteral("Obj");
        expected[2].HAlign = taCenter;
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);
    }

    void untickTwoThenOk() {
        tyColums columns = defaultTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);

        ModalScript script;
        script.on(QStringLiteral("frmManageColumns"), [](QWidget* dialog) {
            // Ticks are set directly on the items, so OK must take them from the list even though
            // it never lost the focus to a click.
            setTick(dialog, 3, false); // Subobject
            setTick(dialog, 6, false); // User
            QTest::mouseClick(child<QPushButton>(dialog, "bbtOk"), Qt::LeftButton);
        });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));

        tyColums expected = defaultTable();
        expected[3].Hidden = true;
        expected[6].Hidden = true;
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);

        // The next opening shows the two unticked.
        ListState again;
        ModalScript second;
        second.on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
            again = listState(dialog);
            click(dialog, "bbtCancek");
        });
        // The manager opens again on the updated table, and the step cancels it after taking the
        // snapshot.
        ManageColumns(&grid, columns);
        QVERIFY2(second.finished(), qPrintable(second.stuckAt()));
        QCOMPARE(again.ticks, ticksOf(expected));
        QVERIFY(!again.ticks[3] && !again.ticks[6]);
    }

    void okWithoutChangeKeepsTheGrid() {
        tyColums columns = editedTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        ModalScript script;
        script.on(QStringLiteral("frmManageColumns"),
                  [](QWidget* dialog) { click(dialog, "bbtOk"); });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QVERIFY(sameColumns(columns, editedTable()));
        // OK on an unchanged table must leave it and the grid exactly as they were, including
        // column 3 hidden and column 7 left-justified.
        checkGridMatches(grid, editedTable());
    }

    void okAppliesTheTicksWhereverTheFocusIs() {
        tyColums columns = defaultTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        bool listHadFocus = false;
        ModalScript script;
        // One script serves two ManageColumns calls: its first step drives the first call and its
        // second step the second call. finished() is therefore checked only after both.
        script
            .on(QStringLiteral("frmManageColumns"),
                [&](QWidget* dialog) {
                    // Enter on the list presses OK (the default button) without the list
                    // losing the focus.
                    QApplication::setActiveWindow(dialog);
                    QListWidget* list = columnList(dialog);
                    list->setFocus();
                    // Row 5 is made current and Space unticks it.
                    list->setCurrentRow(5);
                    QTest::keyClick(list, Qt::Key_Space);
                    listHadFocus = list->hasFocus();
                    // Return on the list presses the default OK, which must still apply the tick.
                    QTest::keyClick(list, Qt::Key_Return);
                })
            .on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
                // A tool that ticks through the accessibility interface leaves the focus
                // where it is, here on OK, so the list never loses it.
                QApplication::setActiveWindow(dialog);
                auto* ok = child<QPushButton>(dialog, "bbtOk");
                ok->setFocus();
                // Row 5 arrives unticked from the first run. Unticking row 2 and re-ticking row 5
                // leaves only column 2 hidden.
                setTick(dialog, 2, false);
                setTick(dialog, 5, true);
                // Space on the focused OK presses it.
                QTest::keyClick(ok, Qt::Key_Space);
            });
        ManageColumns(&grid, columns);
        QVERIFY(listHadFocus);
        tyColums expected = defaultTable();
        expected[5].Hidden = true;
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);

        // Second run, on the table the first run left behind.
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        expected = defaultTable();
        expected[2].Hidden = true;
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);
    }

    void closingWithoutOkChangesNothing_data() {
        QTest::addColumn<CloseWay>("way");
        QTest::newRow("Annuler") << CloseWay::Button;
        QTest::newRow("Escape") << CloseWay::Escape;
        QTest::newRow("close box") << CloseWay::CloseBox;
    }

    void closingWithoutOkChangesNothing() {
        QFETCH(CloseWay, way);
        tyColums columns = editedTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [](QWidget* dialog) {
                    // Row 2 is unticked, row 3 (hidden in editedTable) is ticked, and row 2 is
                    // selected so Edit opens the editor on it.
                    setTick(dialog, 2, false);
                    setTick(dialog, 3, true);
                    selectRow(dialog, 2);
                    click(dialog, "bbtEdit");
                })
            .on(QStringLiteral("frmColumn"),
                [](QWidget* dialog) {
                    child<QLineEdit>(dialog, "edtTitle")->setText(QStringLiteral("Thing"));
                    // The title change is confirmed in the editor but must still be discarded when
                    // the manager itself is left without OK.
                    click(dialog, "bbtOk");
                })
            .on(QStringLiteral("frmManageColumns"),
                [way](QWidget* dialog) { closeWithoutOk(dialog, way, "bbtCancek"); });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        // Neither the ticks nor the confirmed edit may reach the table or the grid.
        QVERIFY(sameColumns(columns, editedTable()));
        checkGridMatches(grid, editedTable());

        ListState again;
        ModalScript second;
        second.on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
            again = listState(dialog);
            click(dialog, "bbtCancek");
        });
        // Reopening proves the discarded changes were not kept anywhere for the next opening.
        ManageColumns(&grid, columns);
        QVERIFY2(second.finished(), qPrintable(second.stuckAt()));
        QCOMPARE(again.ticks, ticksOf(editedTable()));
        QCOMPARE(again.texts, ColumnItemTexts(editedTable()));
    }

    void resetAnswered_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("yes then Annuler") << true << false;
        QTest::newRow("yes then OK") << true << true;
        QTest::newRow("no then OK") << false << true;
    }

    void resetAnswered() {
        QFETCH(bool, yes);
        QFETCH(bool, ok);
        tyColums columns = editedTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        int resets = 0;
        // The reset callback counts its calls and fills the table with InitColumns, so the count
        // shows whether the answer triggered a reset.
        const TColumnDefaults initColumns = [&resets](tyColums& table) {
            ++resets;
            InitColumns(QString(), table, false);
        };

        QString question;
        QMessageBox::StandardButtons buttons;
        ListState afterAnswer;
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [](QWidget* dialog) {
                    // Row 5 is unticked before Reset, so after "No" the list must still show this
                    // change.
                    setTick(dialog, 5, false);
                    click(dialog, "bbtReset");
                })
            .on(QStringLiteral("ResetQuestion"),
                [&](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    QVERIFY(box);
                    question = box->text();
                    buttons = box->standardButtons();
                    // Answers by clicking the box's Yes or No button.
                    box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                })
            .on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
                afterAnswer = listState(dialog);
                click(dialog, ok ? "bbtOk" : "bbtCancek");
            });
        ManageColumns(&grid, columns, initColumns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QCOMPARE(question, QStringLiteral("Reset to default values ?"));
        QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(resets, yes ? 1 : 0);
        // Whichever the answer, the list is refilled with nothing selected and Edit disabled.
        QVERIFY(!afterAnswer.anySelected);
        QVERIFY(!afterAnswer.editEnabled);

        tyColums defaults = editedTable();
        // The same defaults the callback produces, computed here for the comparison.
        InitColumns(QString(), defaults, false);
        tyColums kept = editedTable();
        // What "No" then OK must keep: the edited table plus the untick of row 5.
        kept[5].Hidden = true;
        if (yes) {
            // After Yes the list shows the built-in titles, all ticked.
            QCOMPARE(afterAnswer.texts, ColumnItemTexts(defaultTable()));
            QCOMPARE(afterAnswer.ticks, QList<bool>(ColumnCount, true));
        } else {
            QCOMPARE(afterAnswer.texts, ColumnItemTexts(editedTable()));
            QCOMPARE(afterAnswer.ticks, ticksOf(kept));
        }

        // Annuler keeps the edited table; OK after Yes gives the defaults; OK after No gives the
        // edited table with row 5 hidden.
        const tyColums expected = !ok ? editedTable() : yes ? defaults : kept;
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);
        if (ok && yes) {
            // Built-in titles and alignments; the field names stay the table's own.
            QCOMPARE(columns[0].Title, QStringLiteral("Log number"));
            QCOMPARE(columns[0].FieldDescr, QStringLiteral("Num"));
            // Column 7 leaves its left alignment for the built-in right one.
            QCOMPARE(columns[7].HAlign, taRightJustify);
            // Widths are not reset: column 11 keeps 10 + 11 = 21.
            QCOMPARE(columns[11].TextMaxtWidth, 21);
        }
    }

    void editFromTheManager_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("lineLength");
        // A 25-character title makes every line grow from 22 to 35 characters, not just the edited
        // one.
        QTest::newRow("longer title widens every line")
            << 2 << QStringLiteral("A far longer column title") << true << 35;
        // An empty title on row 1 leaves every line at 22 characters.
        QTest::newRow("empty title") << 1 << QString() << true << 22;
        // A cancelled editor changes nothing, so lines stay at 22 characters.
        QTest::newRow("editor cancelled") << 2 << QStringLiteral("Ignored") << false << 22;
    }

    void editFromTheManager() {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(bool, confirm);
        QFETCH(int, lineLength);
        tyColums columns = defaultTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);

        bool editEnabledBefore = false;
        QString editorTitle;
        ListState afterEdit;
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [&](QWidget* dialog) {
                    selectRow(dialog, row);
                    // Recorded before the click: selecting the line must have enabled Edit.
                    editEnabledBefore = child<QPushButton>(dialog, "bbtEdit")->isEnabled();
                    QTest::mouseClick(child<QPushButton>(dialog, "bbtEdit"), Qt::LeftButton);
                })
            .on(QStringLiteral("frmColumn"),
                [&](QWidget* dialog) {
                    auto* edit = child<QLineEdit>(dialog, "edtTitle");
                    // The editor must open on the selected row's current title.
                    editorTitle = edit->text();
                    edit->setText(title);
                    click(dialog, confirm ? "bbtOk" : "bbtCancel");
                })
            .on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
                afterEdit = listState(dialog);
                click(dialog, "bbtOk");
            });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QVERIFY(editEnabledBefore);
        // Row 1 or 2 of the built-in table, matching the row selected.
        QCOMPARE(editorTitle, DefaultColumnTitle(row));

        tyColums expected = defaultTable();
        if (confirm)
            expected[row].Title = title;
        // Refilled whichever way the editor closed: nothing selected, Edit disabled.
        QVERIFY(!afterEdit.anySelected);
        QVERIFY(!afterEdit.editEnabled);
        QCOMPARE(afterEdit.texts, ColumnItemTexts(expected));
        // Every line has the same length, so the marks stay in one column.
        for (const QString& line : afterEdit.texts)
            QCOMPARE(line.size(), lineLength);
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);
    }

    void ticksReachTheEditorAndComeBack() {
        tyColums columns = defaultTable();
        TAdvStringGrid grid;
        fillGrid(grid, columns);
        bool editorHidden = false;
        ListState afterEdit;
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [](QWidget* dialog) {
                    // Rows 4 and 8 are unticked, and the editor is opened on row 4.
                    setTick(dialog, 4, false);
                    setTick(dialog, 8, false);
                    selectRow(dialog, 4);
                    click(dialog, "bbtEdit");
                })
            .on(QStringLiteral("frmColumn"),
                [&](QWidget* dialog) {
                    auto* hidden = child<QCheckBox>(dialog, "chkHidden");
                    // The Hidden box must arrive ticked, carrying the manager's untick into the
                    // editor. Unticking it there must then show the column again.
                    editorHidden = hidden->isChecked();
                    hidden->setChecked(false);
                    click(dialog, "bbtOk");
                })
            .on(QStringLiteral("frmManageColumns"), [&](QWidget* dialog) {
                afterEdit = listState(dialog);
                click(dialog, "bbtOk");
            });
        ManageColumns(&grid, columns);
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QVERIFY(editorHidden);
        tyColums expected = defaultTable();
        expected[8].Hidden = true;
        // Back in the manager, row 4 is ticked again and row 8 stays unticked; the final table
        // hides only column 8.
        QCOMPARE(afterEdit.ticks, ticksOf(expected));
        QVERIFY(sameColumns(columns, expected));
        checkGridMatches(grid, expected);
    }
};

// Creates the QApplication these widget tests need and runs every private slot in turn.
QTEST_MAIN(TestColumns)
#include "tst_columns.moc"
