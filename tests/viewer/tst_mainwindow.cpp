// The main window end to end: the real Open command through its file dialog, the states of
// the commands, the header tab, errors that end a load, and the samples.

#include "platform/base/Errors.h"
#include "platform/base/Regional.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/gridtools/TAdvGridFilterPanel.h"
#include "platform/gridtools/TAdvGridFindDialog.h"
#include "platform/widgets/ErrorHandler.h"
#include "platform/widgets/FixedPitchFont.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "support_modal.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uMain.h"

#include <QAccessible>
#include <QClipboard>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <sys/resource.h>

namespace {

// Title line that report() puts first in every generated file. openFillsGridHeaderAndCommands
// expects its leading date back on the Header tab as the file generation date.
const QString kTitle = QStringLiteral("03.11.2026          Display Application Logs          1");
// A run of 40 dashes. It closes the report preamble, frames each log's column-title row and ends
// each log. samplesOpen checks that such a run never becomes the last shown header line.
const QString kDash = QString(40, QLatin1Char('-'));

// Builds one log block: five header lines, a dash line, the column-title row, a dash line, then
// the messages and a closing dash line. number becomes the log number, which the grid shows in
// column 0, so two blocks in one file can be told apart.
QStringList englishLog(int messages, const QString& number = QStringLiteral("1")) {
    QStringList lines{QStringLiteral("Log number          ") + number,
                      QStringLiteral("External ID         EXT"),
                      QStringLiteral("Object              ZOBJ"),
                      QStringLiteral("Subobject           ZSUB"),
                      QStringLiteral("Date/Time/User      03.11.2026 14:05:09 JSMITH"),
                      kDash,
                      QStringLiteral("|Ms |T|Message Text|ID |No.|"),
                      kDash};
    // Message i gets type letter "SIWEA"[i % 5]: 1→I, 2→W, 3→E, 4→A, 5→S. That is why the filter
    // test finds errors only at 3 and 8 out of ten. Its No. field is i padded to three digits, so
    // 2 gives "002".
    for (int i = 1; i <= messages; ++i) {
        lines << QStringLiteral("|%1|%2|Message %1|ID|%3|")
                     .arg(i)
                     .arg(QLatin1Char("SIWEA"[i % 5]))
                     .arg(i, 3, 10, QLatin1Char('0'));
        // Every third message gets a continuation line. The grid keeps it as a comment on the
        // message's text cell, not as a row. So englishLog(6) + englishLog(2) still gives 8
        // message rows.
        if (i % 3 == 0)
            lines << QStringLiteral("|   | | continued %1 | | |").arg(i);
    }
    // The closing dash line ends the log. Without it the last message would not be followed by the
    // same framing as the other samples.
    lines << kDash;
    return lines;
}

// Cancels the next file dialog, noting in *seen that it showed.
void cancelFileDialog(bool* seen) {
    // Answers false for any other modal widget and true once it has cancelled a file dialog. A
    // test can therefore register this before a key press and afterwards check only *seen.
    WhenModal([seen](QWidget* m) {
        if (!qobject_cast<QFileDialog*>(m))
            return false;
        *seen = true;
        // Rejecting is the user's Cancel, so the Open command stops there and the window keeps its
        // state.
        static_cast<QDialog*>(m)->reject();
        return true;
    });
}

} // namespace

// Qt Test runs each private slot as one test case. initTestCase runs once, and init and cleanup
// run around every case. Every case builds its own TfrmMain, so window state never carries over;
// only the settings file and m_dir are shared.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Holds every report and export the tests write. File names are reused across cases;
    // writeReport truncates, so an older file of the same name is overwritten.
    QTemporaryDir m_dir;

    // Joins the lines with '\n', adds a final newline and writes UTF-8. If the file cannot be
    // opened the caller gets an empty path. That is the same answer cancelledDialogChangesNothing
    // gives the file dialog for Cancel.
    QString writeReport(const QString& name, const QStringList& lines) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
        f.write("\n");
        return path;
    }

    // Puts the report preamble in front of the records: title, empty line, the header block (here
    // one system line) and a dash line. On the Header tab that one system line becomes the fourth
    // row, after the date, language and empty rows.
    QStringList report(const QStringList& records) {
        return QStringList{kTitle, QString(), QStringLiteral("System PRD, client 100"), kDash} +
               records;
    }

    // The Open command as a user runs it: button, file dialog, load.
    static void openThroughDialog(TfrmMain& w, const QString& path) {
        // The answer is registered before the click because the click runs the Open command, whose
        // file dialog is modal. Registering it afterwards would be too late for that dialog.
        AnswerFileDialog(path);
        w.bbtOpen->click();
    }

    // Opens the report in a shown window and turns to the Header tab.
    static ReportHeaderView* showHeaderOf(TfrmMain& w, const QString& path) {
        // The window is shown first. Callers measure the header view's viewport and column widths,
        // and grab it, which need real geometry.
        w.show();
        openThroughDialog(w, path);
        // Turning to the Header tab makes memHeader visible, so its layout and painting are those
        // a user would get.
        w.PageControl->setCurrentWidget(w.tshHeader);
        return w.memHeader;
    }

    // The Header tab's lines as it shows them.
    static QStringList shownHeader(const TfrmMain& w) {
        QStringList lines;
        // Reads row by row through the view's model, column 0. The result is the text as
        // displayed, possibly cut, unlike HeaderLines(), which keeps each line whole.
        const QAbstractItemModel* m = w.memHeader->model();
        for (int r = 0; r < m->rowCount(); ++r)
            lines << m->index(r, 0).data().toString();
        return lines;
    }

    static bool filterTabVisible(TfrmMain& w) {
        // The Filter tab is hidden, not removed, so indexOf still finds it. checkLoadedState
        // relies on that to see it stay at index 1.
        return w.PageControl->isTabVisible(w.PageControl->indexOf(w.tshFilter));
    }

    // The state with no messages loaded: About, Config, Open and Close work, and every command
    // that needs data is disabled. The Filter tab is hidden and the Grid page is current.
    static void checkEmptyState(TfrmMain& w) {
        QVERIFY(w.bbtAbout->isEnabled());
        QVERIFY(w.bbtConfig->isEnabled());
        QVERIFY(w.bbtOpen->isEnabled());
        QVERIFY(w.bbtClose->isEnabled());
        QVERIFY(!w.bbtColumns->isEnabled());
        QVERIFY(!w.bbtFind->isEnabled());
        QVERIFY(!w.bbtExcelExport->isEnabled());
        QVERIFY(!w.bbtExport->isEnabled());
        QVERIFY(!filterTabVisible(w));
        QCOMPARE(w.PageControl->currentWidget(), w.tshGrid);
    }

    // Checks only the data commands and the tabs. Loading must not move the user off the Grid
    // page, and the Filter tab must reappear between Grid and Header.
    static void checkLoadedState(TfrmMain& w) {
        QVERIFY(w.bbtColumns->isEnabled());
        QVERIFY(w.bbtFind->isEnabled());
        QVERIFY(w.bbtExcelExport->isEnabled());
        QVERIFY(w.bbtExport->isEnabled());
        QVERIFY(filterTabVisible(w));
        QCOMPARE(w.PageControl->indexOf(w.tshFilter), 1);
        QCOMPARE(w.PageControl->currentWidget(), w.tshGrid);
    }

    // Must hold after any load or command ends, whether normally or through an error. That means
    // no loading flag, no wait cursor, hidden progress bar, grid out of its update batch and
    // repainting. The filter panel must still be bound to the same grid, and the panel and find
    // dialog must be enabled again (closingDuringALoadEndsIt sees the panel disabled mid-load).
    static void checkIdle(TfrmMain& w) {
        QVERIFY(!w.IsLoading());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(w.ProgressBar->isHidden());
        QVERIFY(!w.Grid()->Grid().IsUpdating());
        QVERIFY(w.Grid()->viewport()->updatesEnabled());
        QCOMPARE(w.AdvGridFilterPanel->Grid(), w.Grid());
        QVERIFY(w.AdvGridFilterPanel->isEnabled());
        QVERIFY(w.AdvGridFindDialog->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        // Test mode sends QStandardPaths to test locations, so the settings file these cases
        // delete and write is never the user's own.
        QStandardPaths::setTestModeEnabled(true);
        // startState expects this display name back as the window title.
        QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
        QVERIFY(m_dir.isValid());
        // Day.month.year dates and 24-hour times match the generated logs. They also match the
        // invalid-date message errorsEndTheLoadCleanly expects.
        Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    }

    // Each case starts without a settings file, so the hidden column and renamed title written by
    // hiddenColumnsAreHiddenAfterEveryLoad cannot reach later cases.
    void init() { QFile::remove(DefaultSettingsFilePath()); }
    // Runs after every case. Some register an answer for a dialog that never opens, such as the
    // Ctrl+keypad Enter row of enterKeysRunOpen.
    void cleanup() { StopModalPollers(); }

    void startState() {
        TfrmMain w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("Vantreel"));
        QCOMPARE(w.bbtOpen->text(), QStringLiteral("&Open"));
        QCOMPARE(w.bbtClose->text(), QStringLiteral("&Close"));
        QVERIFY(w.bbtOpen->isDefault());
        QCOMPARE(w.focusWidget(), w.bbtOpen);
        // One row means only the title row: an empty grid still has its fixed row.
        QCOMPARE(w.Grid()->Grid().RowCount(), 1);
        QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Grid"));
        QCOMPARE(w.PageControl->tabText(1), QStringLiteral("Filter"));
        QCOMPARE(w.PageControl->tabText(2), QStringLiteral("Header"));
        checkEmptyState(w);
        // The settings folder exists before anything is read.
        QVERIFY(QFileInfo(QFileInfo(w.FFicherINI).path()).isDir());
        // The settings file takes the application's name, which for this test executable is
        // tst_mainwindow.
        QCOMPARE(QFileInfo(w.FFicherINI).fileName(), QStringLiteral("tst_mainwindow.ini"));
        // Every command button can be told apart by assistive tools.
        for (QPushButton* b : w.findChildren<QPushButton*>())
            QVERIFY2(!b->text().isEmpty() || !b->accessibleName().isEmpty(),
                     qPrintable(b->objectName()));
    }

    void enterRunsOpenAndMnemonicsAreSet() {
        TfrmMain w;
        w.show();
        // Mnemonics answer only in the active window.
        QApplication::setActiveWindow(&w);
        // Key presses below need the window active, so the test waits for activation rather than
        // assuming it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool sawDialog = false;
        cancelFileDialog(&sawDialog);
        // Return sent to the window, not to a button, goes to the default button. That is Open,
        // whose file dialog the cancel registered above then meets.
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(sawDialog);

        // Alt+O and Alt+C are the buttons' mnemonics (offscreen key events do not reach the
        // shortcut map, so the mnemonics are checked, and their uniqueness in the window).
        QCOMPARE(QKeySequence::mnemonic(w.bbtOpen->text()), QKeySequence(Qt::ALT | Qt::Key_O));
        QCOMPARE(QKeySequence::mnemonic(w.bbtClose->text()), QKeySequence(Qt::ALT | Qt::Key_C));
        // Counts buttons of this window whose mnemonic is Alt+O or Alt+C. Buttons in other
        // windows, such as a separate find dialog, are skipped by the window() check. Exactly 2
        // means Open and Close hold them alone.
        int clashes = 0;
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
            if (b->window() != &w)
                continue;
            const QKeySequence m = QKeySequence::mnemonic(b->text());
            clashes +=
                (m == QKeySequence(Qt::ALT | Qt::Key_O) || m == QKeySequence(Qt::ALT | Qt::Key_C))
                    ? 1
                    : 0;
        }
        QCOMPARE(clashes, 2);
        // Close hides the window, which the next line checks.
        w.bbtClose->click();
        QVERIFY(!w.isVisible());
    }

    // Return, either Enter key and keypad Enter must reach the default button. Ctrl+keypad Enter
    // must not.
    void enterKeysRunOpen_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier) << true;
        QTest::newRow("Ctrl+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
    }

    // From a control that has no use for the key (the grid), Enter runs the default command.
    void enterKeysRunOpen() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        TfrmMain w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool sawDialog = false;
        cancelFileDialog(&sawDialog);
        // The grid is chosen as a control that does not itself use Enter. The next line checks
        // focus really moved there before the key is sent.
        w.Grid()->setFocus();
        QCOMPARE(QApplication::focusWidget(), w.Grid());
        QTest::keyClick(w.Grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(sawDialog, opens);
    }

    void commandBarTabOrderAndWidths() {
        // A report is loaded first because disabled commands are out of the tab chain. Only in the
        // loaded state can all eight buttons be visited.
        const QString path = writeReport(QStringLiteral("tabs.txt"), report(englishLog(2)));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        checkLoadedState(w);
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.bbtAbout->setFocus();
        QList<QWidget*> order{QApplication::focusWidget()};
        // Eight Tab presses from About yield nine focus widgets: the eight buttons, then whatever
        // takes focus next.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        // The expected focus order along the command bar. It differs from the order of the checks
        // elsewhere, so it is listed in full.
        const QList<QWidget*> bar{w.bbtAbout,       w.bbtOpen,  w.bbtColumns, w.bbtFind,
                                  w.bbtExcelExport, w.bbtClose, w.bbtExport,  w.bbtConfig};
        QCOMPARE(order.mid(0, 8), bar);
        // The pages come after the whole bar.
        QVERIFY(order[8] == w.PageControl || w.PageControl->isAncestorOf(order[8]));

        // Each button has a fixed width (minimum equals maximum) and a height of 25. The failure
        // message gives the actual size of the button that differs.
        const QList<QPair<QPushButton*, int>> widths{
            {w.bbtAbout, 25}, {w.bbtConfig, 25},      {w.bbtOpen, 84},   {w.bbtColumns, 75},
            {w.bbtFind, 75},  {w.bbtExcelExport, 98}, {w.bbtExport, 98}, {w.bbtClose, 75}};
        for (const auto& [button, width] : widths) {
            QVERIFY2(button->width() == width && button->minimumWidth() == width &&
                         button->maximumWidth() == width && button->height() == 25,
                     qPrintable(QStringLiteral("%1: %2x%3")
                                    .arg(button->objectName())
                                    .arg(button->width())
                                    .arg(button->height())));
        }
        // Widening the window widens only the progress bar's room.
        const int x = w.bbtExport->x();
        w.resize(w.width() + 300, w.height());
        // Lets the layout apply the new size before the button's position is read again.
        QCoreApplication::processEvents();
        QCOMPARE(w.bbtExport->x(), x);
        QCOMPARE(w.bbtExport->width(), 98);
    }

    void enterOnAFocusedButtonRunsThatButton() {
        TfrmMain w;
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bool sawFileDialog = false;
        cancelFileDialog(&sawFileDialog);
        w.bbtClose->setFocus();
        // Return on a focused button runs that button, not the default. So Close hides the window
        // and no file dialog appears.
        QTest::keyClick(w.bbtClose, Qt::Key_Return);
        QVERIFY(!sawFileDialog);
        QVERIFY(!w.isVisible());

        // Back on Open, Enter runs Open again.
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.bbtOpen->setFocus();
        QTest::keyClick(w.bbtOpen, Qt::Key_Return);
        QVERIFY(sawFileDialog);
        // Focusing other buttons must not leave another button as default. Open keeps the role for
        // Enter pressed elsewhere.
        QVERIFY(w.bbtOpen->isDefault());
    }

    void openFillsGridHeaderAndCommands() {
        // Two logs, 6 and 2 messages: 1 title row + 8 message rows gives RowCount 9. Row 8 is the
        // second log's second message, hence log number "2" and No. "002".
        const QString path =
            writeReport(QStringLiteral("two-logs.txt"),
                        report(englishLog(6) + englishLog(2, QStringLiteral("2"))));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        const StringGrid& g = w.Grid()->Grid();
        QCOMPARE(g.RowCount(), 9);
        QCOMPARE(g.FixedRows(), 1);
        QCOMPARE(g.Cells(9, 0), QStringLiteral("Message Text"));
        QCOMPARE(g.Cells(9, 3), QStringLiteral("Message 3"));
        // Message 3 has a continuation line, which ends up as the comment of its text cell in
        // column 9.
        QCOMPARE(g.Comment(9, 3), QStringLiteral("continued 3"));
        // A screen reader hears the comment as the cell's description.
        QCOMPARE(w.Grid()->model()->index(2, 9).data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("continued 3"));
        // Column 0 holds the log number and column 11 the padded No. field, read from the last
        // row.
        QCOMPARE(g.Cells(0, 8), QStringLiteral("2"));
        QCOMPARE(g.Cells(11, 8), QStringLiteral("002"));
        QCOMPARE(w.Langue(), QStringLiteral("English"));
        // The Header tab starts with three lines built by the window (generation date, language,
        // an empty line) before the report's own header block.
        QCOMPARE(shownHeader(w), (QStringList{QStringLiteral("File generation date = 03.11.2026"),
                                              QStringLiteral("Language = English"), QString(),
                                              QStringLiteral("System PRD, client 100")}));
        checkLoadedState(w);
        checkIdle(w);
        // 9 is the length of "Message 1" to "Message 6". The column title "Message Text" and
        // comments such as "continued 3" are longer, and the value asserted is not theirs.
        QCOMPARE(w.Columns()[9].TextMaxtWidth, 9);
        // The view shows the title row as its header and the messages below it.
        QCOMPARE(w.Grid()->model()->rowCount(), 8);
        QVERIFY(w.Grid()->columnWidth(9) > 20);

        // A second file without messages goes back to the empty state.
        const QString none =
            writeReport(QStringLiteral("none.txt"), report({QStringLiteral("No messages exist")}));
        openThroughDialog(w, none);
        QCOMPARE(w.Grid()->Grid().RowCount(), 1);
        checkEmptyState(w);
        checkIdle(w);
    }

    void cancelledDialogChangesNothing() {
        const QString path = writeReport(QStringLiteral("one.txt"), report(englishLog(1)));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        // Title row plus the one message.
        QCOMPARE(w.Grid()->Grid().RowCount(), 2);
        // An empty answer is the file dialog's Cancel. Rows and command states must stay as the
        // previous load left them.
        openThroughDialog(w, QString());
        QCOMPARE(w.Grid()->Grid().RowCount(), 2);
        checkLoadedState(w);
    }

    void unknownFormatIsReported() {
        const QString good = writeReport(QStringLiteral("good.txt"), report(englishLog(2)));
        const QString bad =
            writeReport(QStringLiteral("bad.txt"),
                        {QStringLiteral("Just some text file"), QStringLiteral("x")});
        TfrmMain w;
        w.show();
        openThroughDialog(w, good);
        checkLoadedState(w);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Starts true, so the check below also fails if the box never appears to record the
        // cursor.
        bool waitCursorOverBox = true;
        WhenModal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            if (!box)
                return false;
            text = box->text();
            icon = box->icon();
            // The load has ended before the message: the cursor is the normal one again.
            waitCursorOverBox = QApplication::overrideCursor() != nullptr;
            box->accept();
            return true;
        });
        openThroughDialog(w, bad);
        QCOMPARE(text, QStringLiteral("The format of this file is unknown"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(!waitCursorOverBox);
        // A failed load also drops what the previous good file put in place: grid, header lines,
        // language and every column's measured width. The grid ends with one empty title cell.
        QCOMPARE(w.Grid()->Grid().RowCount(), 1);
        QCOMPARE(w.Grid()->Grid().Cells(0, 0), QString());
        QCOMPARE(shownHeader(w), QStringList());
        QVERIFY(w.HeaderLines().isEmpty());
        QCOMPARE(w.Langue(), QString());
        for (const tyColum& c : w.Columns())
            QCOMPARE(c.TextMaxtWidth, 0);
        checkEmptyState(w);
        checkIdle(w);
    }

    void errorsEndTheLoadCleanly() {
        QStringList lines = report(englishLog(4));
        // After a log of four messages comes a Date/Time/User line whose day does not exist,
        // followed by a second log. Reading stops at that date, so only the first log's messages
        // are kept.
        lines << QStringLiteral("Date/Time/User      31.02.2026 10:00:00 X") << englishLog(3);
        const QString path = writeReport(QStringLiteral("bad-date.txt"), lines);
        TfrmMain w;
        w.show();
        QString text;
        // Registered before the command so the error box is recorded and closed when it appears.
        CloseMessageBox(&text);
        openThroughDialog(w, path);
        QCOMPARE(text, QStringLiteral("'31.02.2026' is not a valid date"));
        // The rows read before the error stay, and the window is usable again.
        QCOMPARE(w.Grid()->Grid().RowCount(), 5);
        QCOMPARE(w.Grid()->model()->rowCount(), 4);
        checkIdle(w);
        checkLoadedState(w);

        const QString missing = m_dir.filePath(QStringLiteral("gone.txt"));
        CloseMessageBox(&text);
        // OpenFile is called directly, with no file dialog, for a path that was never written. The
        // error text names the path and the system's reason.
        RunCommand([&] { w.OpenFile(missing); });
        QCOMPARE(text,
                 QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing));
        // The failed open also drops the rows the previous load kept.
        QCOMPARE(w.Grid()->Grid().RowCount(), 1);
        checkIdle(w);
        checkEmptyState(w);
    }

    void hiddenColumnsAreHiddenAfterEveryLoad() {
        // The settings are written before the window is created. Column03 is hidden; Column09 gets
        // the title "Text" and right alignment.
        QFile ini(DefaultSettingsFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Column03]\nHidden=1\n[Column09]\nTitle=Text\nAlignement=Right\n");
        ini.close();
        const QString good = writeReport(QStringLiteral("hidden.txt"), report(englishLog(2)));
        const QString bad = writeReport(QStringLiteral("hidden-bad.txt"), {QStringLiteral("?")});
        TfrmMain w;
        w.show();
        openThroughDialog(w, good);
        QVERIFY(w.Grid()->isColumnHidden(3));
        QVERIFY(!w.Grid()->isColumnHidden(2));
        QCOMPARE(w.Grid()->Grid().Cells(9, 0), QStringLiteral("Text"));
        // Row 1 is the first message row; the alignment from the settings applies to data cells.
        QCOMPARE(w.Grid()->Grid().CellAlignment(9, 1), taRightJustify);
        QString text;
        CloseMessageBox(&text);
        // A file the window cannot read still leaves the hidden column hidden. Column settings are
        // not undone by a failed load.
        openThroughDialog(w, bad);
        QVERIFY(w.Grid()->isColumnHidden(3));
    }

    void typeCellsAreColouredByTheirLetter_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<int>("background");
        // Each of the five letters gets its own background from DefaultColors(). A word is
        // coloured by its first letter, so "Error" takes E's colour.
        QTest::newRow("S") << "S" << true << int(DefaultColors().S.B);
        QTest::newRow("I") << "I" << true << int(DefaultColors().I.B);
        QTest::newRow("W") << "W" << true << int(DefaultColors().W.B);
        QTest::newRow("E") << "E" << true << int(DefaultColors().E.B);
        QTest::newRow("A") << "A" << true << int(DefaultColors().A.B);
        QTest::newRow("word") << "Error" << true << int(DefaultColors().E.B);
        // Only these capital letters count: lower case, any other letter and an empty cell get no
        // brush and no bold.
        QTest::newRow("small letter") << "w" << false << 0;
        QTest::newRow("other letter") << "X" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }

    void typeCellsAreColouredByTheirLetter() {
        QFETCH(QString, type);
        QFETCH(bool, coloured);
        QFETCH(int, background);
        TfrmMain w;
        StringGrid& g = w.Grid()->Grid();
        g.SetRowCount(3);
        g.SetFixedRows(1);
        // Column 8 is the type column. Row 2 repeats the value after a blank to show that a
        // leading blank does not change the result.
        g.SetCells(8, 1, type);
        g.SetCells(8, 2, QStringLiteral(" ") + type);
        // An "E" in the text column next to it must stay plain.
        g.SetCells(9, 1, QStringLiteral("E"));
        for (int row : {1, 2}) {
            const TCellLook look = g.CellLook(8, row);
            QCOMPARE(look.HasBrush, coloured);
            QCOMPARE(look.Bold, coloured);
            if (coloured)
                QCOMPARE(look.Brush, background);
        }
        // Only the type column is ever coloured.
        QVERIFY(!g.CellLook(9, 1).HasBrush);
    }

    void titleCellFollowsTheSameRule() {
        TfrmMain w;
        StringGrid& g = w.Grid()->Grid();
        g.SetRowCount(2);
        g.SetFixedRows(1);
        // A single "T" begins with no colour letter, so the title cell stays plain. "Status"
        // begins with S and takes S's brush and font.
        g.SetCells(8, 0, QStringLiteral("T"));
        QVERIFY(!g.CellLook(8, 0).HasBrush);
        g.SetCells(8, 0, QStringLiteral("Status"));
        QVERIFY(g.CellLook(8, 0).HasBrush);
        QCOMPARE(g.CellLook(8, 0).Font, w.FColors.S.F);
    }

    void applyingAFilterShowsTheGridAndAnotherFileDropsIt() {
        const QString path = writeReport(QStringLiteral("filter.txt"), report(englishLog(10)));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        w.PageControl->setCurrentWidget(w.tshFilter);
        TFilterCondition c;
        // Column 8 equal to "E" keeps the error messages: of ten, numbers 3 and 8 (see
        // englishLog).
        c.Column = 8;
        c.Operation = TFilterOperation::Equal;
        c.Value = QStringLiteral("E");
        w.AdvGridFilterPanel->SetConditions({c});
        // Applying asks for confirmation first. Only that exact question is answered Yes; any
        // other box is left alone.
        WhenModal([](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            if (!box || box->text() != QLatin1String("Are you sure you want to apply the filter?"))
                return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        w.AdvGridFilterPanel->findChild<QPushButton*>(QStringLiteral("btnApply"))->click();
        QCOMPARE(w.PageControl->currentWidget(), w.tshGrid);
        // Messages 3 and 8 are errors; the view and every command see only them.
        QCOMPARE(w.Grid()->model()->rowCount(), 2);
        // DisplRowCount counts the title row too: 1 + 2 displayed messages.
        QCOMPARE(w.Grid()->Grid().DisplRowCount(), 3);

        // Reopening, even the same file, drops the filter. All ten messages are back and the panel
        // has no active conditions.
        openThroughDialog(w, path);
        QVERIFY(!w.Grid()->Grid().Filtered());
        QCOMPARE(w.Grid()->model()->rowCount(), 10);
        QVERIFY(w.AdvGridFilterPanel->ActiveFilter().empty());
    }

    void findOpensOnlyWithMessages() {
        TfrmMain w;
        w.show();
        // The handler is called directly because click() on the disabled button would not run it.
        // Without messages even the handler itself must not open the dialog.
        w.bbtFindClick();
        QVERIFY(!w.AdvGridFindDialog->isVisible());
        openThroughDialog(w, writeReport(QStringLiteral("find.txt"), report(englishLog(3))));
        w.bbtFind->click();
        QVERIFY(w.AdvGridFindDialog->isVisible());
        QCOMPARE(w.AdvGridFindDialog->windowTitle(), QStringLiteral("Find text"));
        // The find dialog stays non-modal, so the grid can still be used while it is open.
        QVERIFY(!w.AdvGridFindDialog->isModal());
    }

    void excelExportWritesTheChosenFile() {
        TfrmMain w;
        w.show();
        openThroughDialog(w, writeReport(QStringLiteral("excel.txt"), report(englishLog(4))));
        const QString target = m_dir.filePath(QStringLiteral("out.xlsx"));
        // The target already exists with other content. The export must replace it, and "PK"
        // checked below is the zip signature an xlsx file starts with.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
        old.close();
        AnswerFileDialog(target);
        w.bbtExcelExport->click();
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("PK"));
        checkIdle(w);

        // Read back independently: the title row and the four messages.
        QProcess py;
        // Reads the workbook with python3 and openpyxl, so it does not depend on the code that
        // wrote it. Row and column are 1-based there: column 10 is grid column 9, and 5 rows are
        // the title plus four messages.
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(ws.max_row, ws.cell(1,10).value, ws.cell(5,10).value)"),
                  target});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
                 QStringLiteral("5 Message Text Message 4"));

        // An unwritable name ends in the error box, and the window is usable again.
        QString text;
        CloseMessageBox(&text);
        // The folder does not exist, so the write must fail. The error box is closed by the
        // handler registered just above.
        AnswerFileDialog(m_dir.filePath(QStringLiteral("no/such/folder/out.xls")));
        w.bbtExcelExport->click();
        QVERIFY(text.startsWith(QStringLiteral("Unable to write to ")));
        checkIdle(w);
    }

    void exportCommandWritesThroughItsDialog() {
        TfrmMain w;
        w.show();
        openThroughDialog(w, writeReport(QStringLiteral("export.txt"), report(englishLog(2))));
        const QString target = m_dir.filePath(QStringLiteral("out.csv"));
        // Fills the export dialog's file name and picks format 0. It returns false without
        // clicking while Save is still disabled.
        WhenModal([target](QWidget* m) {
            if (m->objectName() != QLatin1String("frmExport"))
                return false;
            m->findChild<TLabeledEdit*>(QStringLiteral("ledtFileName"))->Edit()->setText(target);
            m->findChild<QListWidget*>(QStringLiteral("lbxFormat"))->setCurrentRow(0);
            auto* save = m->findChild<QPushButton*>(QStringLiteral("bbtSave"));
            if (!save->isEnabled())
                return false;
            save->click();
            return true;
        });
        w.bbtExport->click();
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.first().startsWith("\xEF\xBB\xBFLog number,External ID"));
        QVERIFY(lines.at(2).contains("Message 2"));
        checkIdle(w);
    }

    // A few messages and a great many empty lines: the empty lines cost the grid nothing and
    // the message is read (the memory figure is the open benchmark's).
    void messageFollowedByManyEmptyLines() {
        const QString path = m_dir.filePath(QStringLiteral("blank-tail.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((report(englishLog(1)).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            // Two million empty lines, then a message line ending in CR LF, then a million more.
            // The gap must neither end the log nor add rows.
            f.write(QByteArray(2'000'000, '\n'));
            f.write("|9|W|After the gap|ID|009|\r\n");
            f.write(QByteArray(1'000'000, '\n'));
        }
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        const StringGrid& g = w.Grid()->Grid();
        // Title row, message 1 and the line after the gap. That line still belongs to log 1, as
        // column 0 shows.
        QCOMPARE(g.RowCount(), 3);
        QCOMPARE(g.Cells(9, 1), QStringLiteral("Message 1"));
        QCOMPARE(g.Cells(9, 2), QStringLiteral("After the gap"));
        QCOMPARE(g.Cells(0, 2), QStringLiteral("1"));
        checkLoadedState(w);
        checkIdle(w);
    }

    // Running out of memory is told as a sentence that names the file, not as a C++ type.
    void runningOutOfMemoryIsToldPlainly() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer needs address space that a limit would take from it");
#else
        const QString path = m_dir.filePath(QStringLiteral("too-large.txt"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((kTitle + QLatin1Char('\n')).toUtf8());
            // The file is made 768 MiB long by resize. Only the title line is real data.
            QVERIFY(f.resize(qint64(768) << 20)); // sparse: costs no disk
        }
        TfrmMain w;
        w.show();
        // Lets the shown window finish its first work before the process size is read, so that
        // work is counted in the limit's base.
        QCoreApplication::processEvents();
        // Room for what the process holds now and a little more, not for the report.
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        rlim_t used = 0;
        // VmSize in /proc/self/status is the address space in use, in kB; it is multiplied by 1024
        // to get bytes.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                used = rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
        }
        QVERIFY(used > 0);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
        rlimit tight = old;
        // The limit allows what is in use now plus 256 MiB: too little for the 768 MiB file.
        tight.rlim_cur = used + (rlim_t(256) << 20);
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        QString message;
        try {
            // The window's own error type and any standard exception are both caught. A raw
            // bad_alloc would leave its type name as the message and fail the comparison.
            w.OpenFile(path);
        } catch (const EVantreelError& e) {
            message = e.message();
        } catch (const std::exception& e) {
            message = QString::fromLocal8Bit(e.what());
        }
        // The old limit comes back before any assertion, since a failing QCOMPARE returns at once
        // and would leave the process short of memory.
        QCOMPARE(setrlimit(RLIMIT_AS, &old), 0);
        QCOMPARE(message, QStringLiteral("Not enough memory to open \"%1\".").arg(path));
        QCOMPARE(w.Grid()->Grid().RowCount(), 1);
        checkIdle(w);
        checkEmptyState(w);
#endif
    }

    // A header line of megabytes is shown cut, as a grid cell is, so the tab stays quick to
    // paint; the line itself is kept whole.
    void longHeaderLinesAreShownCut() {
        // Three million characters in one header line, well past GridModel::MaxShownLength.
        const QString longLine = QStringLiteral("Selection: ") + QString(3'000'000, u'h');
        const QString path = writeReport(
            QStringLiteral("long-header.txt"),
            QStringList{kTitle, QString(), QStringLiteral("short line"), longLine, kDash} +
                englishLog(1));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        const QStringList shown = shownHeader(w);
        // Three window-made lines, the short line and the long one.
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[3], QStringLiteral("short line"));
        QCOMPARE(shown[4], GridModel::ShownText(longLine));
        QCOMPARE(shown[4].size(), GridModel::MaxShownLength);
        // The cut line ends in an ellipsis character and has exactly MaxShownLength characters.
        // HeaderLines() keeps the full line at the same index.
        QVERIFY(shown[4].endsWith(QChar(0x2026)));
        QCOMPARE(w.HeaderLines().size(), 5);
        QCOMPARE(w.HeaderLines()[3], QStringLiteral("short line"));
        QCOMPARE(w.HeaderLines()[4], longLine);
        // The page paints (it would take seconds a paint with the whole line laid out).
        w.PageControl->setCurrentWidget(w.tshHeader);
        QVERIFY(!w.memHeader->grab().isNull());
    }

    // A header whose lines a fixed-pitch font does not all draw alike: a tab, wide characters,
    // a character outside the basic plane and a line cut for its length.
    QString mixedHeaderReport(QStringList* headerLines) {
        *headerLines = {QStringLiteral("System PRD, client 100"),
                        QStringLiteral("Selection:\tLog class\tall"),
                        QStringLiteral("报表 系统 PRD 客户 100 ———"),
                        QStringLiteral("Musical \U0001D11E clef"),
                        QStringLiteral("Selection: ") + QString(20'000, u'W'),
                        QStringLiteral("   indented   by   blanks   ")};
        // Title, empty line, the six header lines, a dash line and one log. headerLines receives
        // the lines as written, so callers can compare them with what is shown.
        return writeReport(QStringLiteral("mixed-header.txt"),
                           QStringList{kTitle, QString()} + *headerLines + QStringList{kDash} +
                               englishLog(1));
    }

    // An ordinary header looks as it did in a text box: fixed-pitch, one row a line, no wrap,
    // nothing to edit, every line shown to its end.
    void headerTabShowsEachLineWhole() {
        QStringList lines;
        const QString path = mixedHeaderReport(&lines);
        TfrmMain w;
        ReportHeaderView* view = showHeaderOf(w, path);
        QCOMPARE(view->objectName(), QStringLiteral("memHeader"));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        QVERIFY(iface);
        // Assistive tools must get a name for the view, not just its object name.
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Report header"));
        QCOMPARE(view->font(), FixedPitchFont());
        QVERIFY(!view->wordWrap());
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

        const QStringList shown = shownHeader(w);
        QCOMPARE(shown.size(), 3 + lines.size());
        QCOMPARE(shown.mid(3, 4), lines.mid(0, 4));
        QCOMPARE(shown[7], GridModel::ShownText(lines[4]));
        QCOMPARE(shown[8], lines[5]);
    }

    void headerColumnFitsItsWidestLine_data() {
        QTest::addColumn<QString>("line");
        // Tab rows are not tight, since a tab may reach up to a whole stop further than the text
        // alone.
        QTest::addColumn<bool>("tight"); // whether the column may be only a little wider
        const auto times = [](const QString& s, int n) { return s.repeated(n); };
        QTest::newRow("letters") << times(QStringLiteral("Log class W "), 40) << true;
        // Blanks in the middle of a line must count toward its width like any other character.
        QTest::newRow("blanks") << QStringLiteral("x") + QString(400, u' ') + u'x' << true;
        // A tab reaches to the next stop, never further than a whole stop.
        QTest::newRow("tabs") << times(QStringLiteral("Selection:\tLog\t"), 20) << false;
        QTest::newRow("wide characters") << times(QStringLiteral("报表系统客户 "), 60) << true;
        QTest::newRow("outside the basic plane")
            << times(QStringLiteral("\U0001D11E clef "), 60) << true;
        QTest::newRow("accents") << times(QStringLiteral("Société générale "), 30) << true;
        QTest::newRow("cut") << QString(20'000, u'W') << true;
    }

    // The column is as wide as the widest line as the item view lays it out: a narrower one
    // would put the line's end out of reach of the scroll bar.
    void headerColumnFitsItsWidestLine() {
        QFETCH(QString, line);
        QFETCH(bool, tight);
        const QString path =
            writeReport(QStringLiteral("wide-header.txt"),
                        QStringList{kTitle, QString(), line, kDash} + englishLog(1));
        TfrmMain w;
        ReportHeaderView* view = showHeaderOf(w, path);
        const QString shown = shownHeader(w).value(3);
        QCOMPARE(shown, GridModel::ShownText(line));
        // Lays the shown text out as one line, with wrapping off and an unbounded width.
        // naturalTextWidth is then the full width the view needs to draw it.
        QTextLayout layout(shown, view->font());
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine text = layout.createLine();
        text.setLineWidth(1e9);
        layout.endLayout();
        // The view's text margin, one focus-frame margin plus one pixel, on each side of the text.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const qreal needed = text.naturalTextWidth() + margin;
        // Precondition: if the line fitted the view, the column width could not show whether its
        // end stays reachable.
        QVERIFY2(needed > view->viewport()->width(), "the line must be wider than the view");
        QVERIFY2(
            needed <= view->columnWidth(0),
            qPrintable(QStringLiteral("needs %1 of %2").arg(needed).arg(view->columnWidth(0))));
        // For most content the column may exceed the need by at most 4 pixels.
        if (tight)
            QVERIFY2(view->columnWidth(0) <= needed + 4,
                     qPrintable(QStringLiteral("%1 for %2").arg(view->columnWidth(0)).arg(needed)));
        // Row 3 holds the line under test and must be at least one font line high.
        QVERIFY(view->rowHeight(3) >= QFontMetrics(view->font()).height());
    }

    // Copying gives the selected lines as shown, in the order of the tab, whatever the order of
    // selecting; Ctrl+A selects them all.
    void headerTabCopiesTheLinesAsShown() {
        QStringList lines;
        const QString path = mixedHeaderReport(&lines);
        TfrmMain w;
        ReportHeaderView* view = showHeaderOf(w, path);
        view->setFocus();
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QStringList shown = shownHeader(w);

        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        // The clipboard is cleared between select-all and copy, so leftover text cannot match by
        // chance.
        clipboard->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), shown.join(QLatin1Char('\n')));

        view->clearSelection();
        QItemSelectionModel* sel = view->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Rows are selected in the order 7, 1, 4 but must be copied as 1, 4, 7. Row 7 is the cut
        // line, copied as shown, not whole.
        sel->select(view->model()->index(7, 0), rows);
        sel->select(view->model()->index(1, 0), rows);
        sel->select(view->model()->index(4, 0), rows);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), shown[1] + QLatin1Char('\n') + shown[4] + QLatin1Char('\n') +
                                        GridModel::ShownText(lines[4]));
    }

    // Thousands of header lines of every length, empty ones among them, come back whole and in
    // order; the next report's header replaces them.
    void manyHeaderLinesAreKeptInOrder() {
        QStringList lines;
        for (int i = 0; i < 5000; ++i) {
            if (i % 997 == 0)
                lines << QString(4000 + i, QChar(u'A' + i % 26)); // some thousands long
            else
                lines << (i % 7 == 0 ? QString() : QString(i % 301, QChar(u'a' + i % 26)));
        }
        const QString path =
            writeReport(QStringLiteral("many-header.txt"), QStringList{kTitle, QString()} + lines +
                                                               QStringList{kDash} + englishLog(1));
        TfrmMain w;
        w.show();
        openThroughDialog(w, path);
        QCOMPARE(w.HeaderLines().size(), 3 + lines.size());
        QStringList kept;
        // Copied into a QStringList so the kept lines can be compared with lines in one step.
        for (const QString& line : w.HeaderLines())
            kept << line;
        QCOMPARE(kept.mid(3), lines);
        QStringList shown;
        for (const QString& line : lines)
            shown << GridModel::ShownText(line);
        // The tab shows each line through ShownText, so only the long ones are cut.
        QCOMPARE(shownHeader(w).mid(3), shown);

        openThroughDialog(w,
                          writeReport(QStringLiteral("short-header.txt"), report(englishLog(1))));
        // The next report's header replaces the whole list: three window-made lines plus its one
        // system line.
        QCOMPARE(w.HeaderLines().size(), 4);
        QCOMPARE(w.HeaderLines()[3], QStringLiteral("System PRD, client 100"));
        QCOMPARE(shownHeader(w).size(), 4);
    }

    void closingDuringALoadEndsIt() {
        QStringList lines = report({});
        // 400 logs of 100 messages each, large enough that the load is still running when the
        // timer below fires.
        for (int log = 0; log < 400; ++log)
            lines += englishLog(100, QString::number(log));
        const QString path = writeReport(QStringLiteral("large.txt"), lines);
        TfrmMain w;
        w.show();
        bool reopened = true;
        // Runs from the load's own event processing.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.IsLoading());
            QVERIFY(!w.AdvGridFilterPanel->isEnabled());
            const int before = QApplication::topLevelWidgets().size();
            // A second Open during a load must not start. Any new modal or top-level widget counts
            // as a reopen.
            w.bbtOpen->click(); // ignored: a load is running
            reopened = QApplication::activeModalWidget() != nullptr ||
                       QApplication::topLevelWidgets().size() != before;
            // Closing mid-load must end the load, not wait for it.
            w.close();
        });
        RunCommand([&] { w.OpenFile(path); });
        QVERIFY(!reopened);
        QVERIFY(!w.IsLoading());
        // QTRY_VERIFY keeps the event loop running until the close has taken effect.
        QTRY_VERIFY(!w.isVisible());
        // A complete load would give 400 × 100 messages plus the title row. Fewer rows show the
        // load stopped early.
        QVERIFY(w.Grid()->Grid().RowCount() < 400 * 100 + 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void samplesOpen() {
        // The samples and expected.tsv are read from the source tree. Column positions come from
        // the tsv's first row, so the order of its columns does not matter.
        const QString dir = QStringLiteral(VT_SOURCE_DIR "/samples");
        QFile manifest(dir + QStringLiteral("/expected.tsv"));
        QVERIFY2(manifest.open(QIODevice::ReadOnly), "samples/expected.tsv is missing");
        const QStringList rows =
            QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList head = rows.first().split(QLatin1Char('\t'));
        const int fileCol = head.indexOf(QStringLiteral("file"));
        const int langCol = head.indexOf(QStringLiteral("language"));
        const int rowsCol = head.indexOf(QStringLiteral("message_rows"));
        const int commentsCol = head.indexOf(QStringLiteral("comments"));
        const int headerCol = head.indexOf(QStringLiteral("header_lines"));
        QVERIFY(fileCol >= 0 && langCol >= 0 && rowsCol >= 0 && commentsCol >= 0 && headerCol >= 0);
        // A title row plus at least eight samples, matching the eight languages required at the
        // end.
        QVERIFY(rows.size() >= 9);
        QSet<QString> languages;
        TfrmMain w;
        w.show();
        for (int i = 1; i < rows.size(); ++i) {
            const QStringList f = rows[i].split(QLatin1Char('\t'));
            openThroughDialog(w, dir + QLatin1Char('/') + f[fileCol]);
            QCOMPARE(w.Langue(), f[langCol]);
            // The title row is not a message, hence the minus one.
            QCOMPARE(w.Grid()->Grid().RowCount() - 1, f[rowsCol].toInt());
            int comments = 0;
            // A comment counts once per message row, in the text column 9.
            for (int r = 1; r < w.Grid()->Grid().RowCount(); ++r)
                comments += w.Grid()->Grid().HasComment(9, r) ? 1 : 0;
            QCOMPARE(comments, f[commentsCol].toInt());
            // The header tab: date, language and an empty line, then the report's header block.
            const QStringList header = shownHeader(w);
            QCOMPARE(header.size(), 3 + f[headerCol].toInt());
            QCOMPARE(header[1], QStringLiteral("Language = ") + f[langCol]);
            // The header block ends before the dash line, which must not be shown as a header
            // line.
            QVERIFY(!header.last().startsWith(QStringLiteral("---------------")));
            languages.insert(w.Langue());
        }
        // Exactly eight distinct languages must be recognised across the samples.
        QCOMPARE(languages.size(), 8);
    }
};

// QTEST_MAIN supplies main(), creates the application object and runs every private slot. The moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
