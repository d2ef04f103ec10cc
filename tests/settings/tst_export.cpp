// The export dialog: Save rule, file-name extension rule, field tables, the loading of its
// option controls, the append rules and the dispatch to the writers.

#include "platform/base/Errors.h"
#include "platform/base/Regional.h"
#include "platform/base/TextFile.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/ToggleSwitch.h"
#include "platform/controls/UpDown.h"
#include "platform/controls/ValueListEditor.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/HTMLSettingsDialog.h"
#include "settings/uExport.h"
#include "viewer/logic/uLogReader.h"
#include "viewer/logic/uSettings.h"

#include "shared/support_files.h"
#include "shared/support_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

namespace {

using vt_test::child;
using vt_test::readAll;

// Acts on the next modal dialog of type T once it shows, polling every 10 ms while the test
// blocks in a modal call. After about five seconds without one it rejects whatever modal dialog
// is open, so that a failing test fails instead of hanging. Watching ends with the object.
template <typename T> class ModalWatcher {
public:
    // The timer starts at once but only fires while an event loop runs, which is the case inside a
    // blocking exec(), a modal dialog or processEvents. The watcher must therefore exist before
    // the call that opens the dialog.
    explicit ModalWatcher(std::function<void(T*)> act) : m_act(std::move(act)) {
        // At 10 ms a poll and a limit of 500 failed polls, the watcher gives up after roughly 500
        // × 10 ms = 5 s.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // The timeout lambda captures `this`, so a copy would leave a timer calling back into the
    // wrong object; copying is therefore deleted.
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;
    // Tests read this after the blocking call returns, to tell whether the action ran at all.
    bool handled() const { return m_handled; }

private:
    // Runs on each timer tick. It acts on the first visible modal of type T, or counts a miss and
    // finally rejects a foreign modal dialog.
    void poll() {
        // Only the topmost modal widget is looked at. A T hidden under another modal is not acted
        // on until that one closes.
        QWidget* modal = QApplication::activeModalWidget();
        // qobject_cast yields null for any other widget type, so an unrelated modal (a message
        // box, say) keeps the watcher waiting.
        T* dialog = qobject_cast<T*>(modal);
        if (dialog && dialog->isVisible()) {
            // The timer is stopped before the action because the action may itself open a nested
            // modal loop, as chooseFile does inside a TfrmExport watcher. Stopping first keeps the
            // action from running a second time from inside that loop.
            m_timer.stop();
            m_handled = true;
            m_act(dialog);
        } else if (++m_tries > 500) {
            m_timer.stop();
            // Only a QDialog is rejected. Another kind of modal widget is left open, and the
            // watcher simply stops.
            if (auto* open = qobject_cast<QDialog*>(modal))
                open->reject();
        }
    }

    // Called once with the dialog, while the dialog's own modal loop is running.
    std::function<void(T*)> m_act;
    QTimer m_timer;
    bool m_handled = false;
    // Number of polls that found no matching dialog; compared against 500.
    int m_tries = 0;
};

// A grid of three messages under a title row and the column table that goes with it.
struct Fixture {
    // The grid view whose Grid() holds both the cells and the export options that the dialog reads
    // and writes.
    TAdvStringGrid view;
    // One entry per grid column with its title, field description, width and hidden flag, resized
    // to ColumnCount.
    tyColums columns;

    // Builds `messages` + 1 rows, with row 0 fixed and holding the titles. Each data cell is
    // "r<row>c<col>", so with three messages row 3, column 11 reads "r3c11", the text appendRules
    // looks for to prove the last cell was written.
    explicit Fixture(int messages = 3) {
        columns.resize(ColumnCount);
        StringGrid& grid = view.Grid();
        grid.SetRowCount(messages + 1);
        grid.SetFixedRows(1);
        for (int col = 0; col < ColumnCount; ++col) {
            columns[col].Title = DefaultColumnTitle(col);
            columns[col].FieldDescr = DefaultFieldDescr(col);
            // Every column is 6 wide, which gives default Fixed positions of 0, 6, 12, … as relied
            // on by fixedRefusesBadPositions and fixedDefaultsAfterALongMessage.
            columns[col].TextMaxtWidth = 6;
            grid.SetCells(col, 0, columns[col].Title);
            for (int row = 1; row <= messages; ++row)
                grid.SetCells(col, row, QStringLiteral("r%1c%2").arg(row).arg(col));
        }
    }
    // Hides a column both in the column table and in the grid, so the dialog finds it hidden
    // whichever of the two it consults.
    void hide(int col) {
        columns[col].Hidden = true;
        view.Grid().HideColumn(col);
    }
    // The options live on the grid, not on the dialog, so tests read them here to see what a
    // dialog wrote and what outlasts it.
    TGridExportOptions& options() { return view.Grid().Options; }
};

// The file name is read and set through the inner QLineEdit of the labelled edit.
QLineEdit* fileNameEdit(const QObject* dialog) {
    return child<TLabeledEdit>(dialog, "ledtFileName")->Edit();
}

// Sets the format row without a mouse or key event. Rows are 0 CSV, 1 XML, 2 ASCII, 3 Fixed, 4
// HTML and 5 RTF, as the data tables use them.
void selectFormat(const QObject* dialog, int format) {
    child<QListWidget>(dialog, "lbxFormat")->setCurrentRow(format);
}

// What a user's choice in the delimiter list does: the index changes and activated follows.
void chooseDelimiter(const QObject* dialog, int item) {
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
    // dialog's handler as a user's pick would.
    auto* combo = child<QComboBox>(dialog, "cbxDelimiter");
    combo->setCurrentIndex(item);
    Q_EMIT combo->activated(item);
}

// Runs the file-name button and answers the save dialog with `name` (rejects it when null).
// Returns the filters the save dialog offered.
QStringList chooseFile(const QObject* dialog, const QString& name) {
    // Filled from inside the watcher before it answers the dialog, so the caller gets the filters
    // even when the dialog is rejected.
    QStringList filters;
    // The watcher must exist before the click, because the click blocks in the save dialog's modal
    // loop until the watcher answers it.
    ModalWatcher<QFileDialog> handled([&](QFileDialog* fd) {
        filters = fd->nameFilters();
        if (name.isNull()) {
            fd->reject();
            return;
        }
        // The line edit of Qt's own (non-native) file dialog. It is found only because
        // initTestCase turns native dialogs off.
        fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog*>(fd)->accept(); // QFileDialog::accept, which reads the edit
    });
    child<QPushButton>(dialog, "bbtSaveFileName")->click();
    // Only a warning is issued here; the caller's checks on the file name or the filters fail
    // instead.
    if (!handled.handled())
        qWarning("the save dialog did not show");
    return filters;
}

// Row 0 is the title row, so values are collected from row 1 to RowCount() − 1.
QStringList tableColumn(const TValueListEditor* table, int col) {
    QStringList values;
    for (int row = 1; row < table->RowCount(); ++row)
        values << table->Cells(col, row);
    return values;
}

// qFatal stops the whole run. A test whose fixture file could not be written would otherwise check
// against a file that is not there.
void writeFile(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture file");
}

// Receives the URLs that QDesktopServices hands to the slot named "open" once it is registered as
// the handler for a scheme, so nothing is launched.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

// The order matches the names in gridBoxesLastForTheRun_data: index i of that table is the option
// behind box i.
bool TGridExportOptions::*const kGridBoxes[] = {
    &TGridExportOptions::SaveFixedCells, &TGridExportOptions::SaveFixedRows,
    &TGridExportOptions::SaveFixedCols,  &TGridExportOptions::QuoteEmptyCells,
    &TGridExportOptions::AlwaysQuotes,   &TGridExportOptions::CSVTrimSpaces,
};

// The order matches the names in rtfBoxesStartFresh_data, so a row's index picks the member that
// the box of that name drives.
bool TASGRTFIOOptions::*const kRtfBoxes[] = {
    &TASGRTFIOOptions::ConvertHTML,          &TASGRTFIOOptions::ExportBackGround,
    &TASGRTFIOOptions::ExportBorders,        &TASGRTFIOOptions::ExportCellProperties,
    &TASGRTFIOOptions::ExportHiddenColumns,  &TASGRTFIOOptions::ExportImages,
    &TASGRTFIOOptions::ExportMsWordFeatures, &TASGRTFIOOptions::ExportRTFCell,
    &TASGRTFIOOptions::ExportSelectedCells,  &TASGRTFIOOptions::ExportShowInWord,
};

} // namespace

// The test cases fall into three groups: what the dialog shows and how its controls feed the
// options, what the writers produce, and the keyboard, closing and refusal paths.
class tst_export : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void firstOpening();
    void componentsAreNamedAndLabelled();
    void saveRule();
    void extensionRule_data();
    void extensionRule();
    void fieldTables_data();
    void fieldTables();
    void saveHiddenCellsRebuildsAndSurvivesCancel();

    void gridBoxesLastForTheRun_data();
    void gridBoxesLastForTheRun();
    void rtfBoxesStartFresh_data();
    void rtfBoxesStartFresh();
    void delimiterItems();
    void delimiterOtherTyped();
    void delimiterBeyondAscii_data();
    void delimiterBeyondAscii();
    void startRowAndColumn();
    void xmlTextsAndSwitchResetEachOpening();
    void htmlSettings_data();
    void htmlSettings();

    void appendRules_data();
    void appendRules();
    void writerDispatch_data();
    void writerDispatch();
    void writerFailureLeavesShowExport();
    void rtfShowInWord_data();
    void rtfShowInWord();

    void firstDownChoosesCSV();
    void escapeAndCloseWriteNothing_data();
    void escapeAndCloseWriteNothing();
    void fixedRefusesBadPositions_data();
    void fixedRefusesBadPositions();
    void fixedDefaultsAfterALongMessage();
    void asciiLinesUpChineseSample();

private:
    // One temporary folder for the whole run. Each test uses its own file names in it, and the
    // folder is removed when the object is destroyed.
    QTemporaryDir m_dir;
};

// Test mode redirects QStandardPaths to test locations, so the user's own settings folders are not
// touched. Disabling native dialogs makes QFileDialog a Qt widget whose line edit chooseFile can
// reach.
void tst_export::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(m_dir.isValid());
}

// A fresh dialog over a fresh fixture: nothing selected, Save disabled, the Global page shown, and
// the loaded option values.
void tst_export::firstOpening() {
    Fixture f;
    TfrmExport dlg(f.view, f.columns);

    // The dialog itself.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Export"));
    QVERIFY(child<QListWidget>(&dlg, "lbxFormat")->selectedItems().isEmpty());
    QVERIFY(fileNameEdit(&dlg)->text().isEmpty());
    auto* save = child<QPushButton>(&dlg, "bbtSave");
    QVERIFY(!save->isEnabled());
    // Being the default button is what lets writerDispatch save with a Return key press.
    QVERIFY(save->isDefault());
    QCOMPARE(child<QPushButton>(&dlg, "bbtCancel")->text(), QStringLiteral("Annuler"));
    auto* pages = child<QTabWidget>(&dlg, "PageControl");
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs << pages->tabText(i);
    QCOMPARE(tabs, QStringList({"Global", "CSV", "XML", "Fixed", "HTML", "RTF"}));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshGlobal"));
    // Off means Replace. The switch's text follows its state.
    QCOMPARE(child<TToggleSwitch>(&dlg, "tsReplaceAppend")->State(), tssOff);
    QCOMPARE(child<TToggleSwitch>(&dlg, "tsReplaceAppend")->text(), QStringLiteral("Replace"));

    // The grid's start options as loaded.
    QVERIFY(child<QCheckBox>(&dlg, "chkSaveFixedCells")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "chkSaveFixedRows")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "chkSaveFixedCols")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "chkSaveHiddenCells")->isChecked());
    // The delimiter starts null, and the dialog shows this as "<Other>" with an empty, enabled
    // edit.
    QCOMPARE(child<QComboBox>(&dlg, "cbxDelimiter")->currentText(), QStringLiteral("<Other>"));
    auto* edtDelimiter = child<QLineEdit>(&dlg, "edtDelimiter");
    QVERIFY(edtDelimiter->text().isEmpty());
    QVERIFY(edtDelimiter->isEnabled());
    // delimiterOtherTyped shows that choosing "<Other>" by hand moves the focus to the edit, so
    // its absence here tells the load path apart from the handler.
    QVERIFY(dlg.focusWidget() != edtDelimiter); // loading selects "<Other>" without its handler
    QVERIFY(f.options().Delimiter.isNull());
    QVERIFY(child<QCheckBox>(&dlg, "chkQuoteEmptyCells")->isChecked());
    QVERIFY(!child<QCheckBox>(&dlg, "chkAlwaysQuotes")->isChecked());
    QVERIFY(child<QCheckBox>(&dlg, "chkCSVTrimspaces")->isChecked());
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtXMLEncoding")->text(), QStringLiteral("ISO-8859-1"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtListDescr")->text(), QStringLiteral("ListDescr"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtRecordDescr")->text(), QStringLiteral("RecordDescr"));

    // The RTF page from the exporter's opening values; start row and column are 0, not 1.
    const QStringList ticked{"chkRtfConvertHTML", "chkRtfExportBorders",
                             "chkRtfExportCellProperties", "chkRtfExportMSWordFeatures",
                             "chkRtfExportRTFCell"};
    // Every box of the RTF page is checked, not only the listed ones. An unlisted box must be
    // clear.
    const auto boxes = child<QWidget>(&dlg, "tshRTF")->findChildren<QCheckBox*>();
    // Exactly ten boxes, matching the ten entries of kRtfBoxes.
    QCOMPARE(boxes.size(), 10);
    for (const QCheckBox* box : boxes)
        QVERIFY2(box->isChecked() == ticked.contains(box->objectName()),
                 qPrintable(box->objectName()));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtRtfGridStartRow")->text(), QStringLiteral("0"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtRtfGridStartCol")->text(), QStringLiteral("0"));
    QCOMPARE(dlg.RTFIO().GridStartRow, 0);
    QCOMPARE(dlg.RTFIO().GridStartCol, 0);
    // ExportOverwrite is expected at omNever from the first opening.
    QCOMPARE(dlg.RTFIO().ExportOverwrite, omNever);
    // The RTF exporter points at the fixture's own grid, so it writes the cells the dialog was
    // opened on.
    QCOMPARE(dlg.RTFIO().AdvStringGrid, &f.view.Grid());

    // Loading wrote back what it read: the grid's options are still the defaults.
    QCOMPARE(f.options().SaveFixedCells, true);
    QCOMPARE(f.options().QuoteEmptyCells, true);
    QCOMPARE(f.options().CSVTrimSpaces, true);
}

// Checks that every named control exists, then that every visible edit and button can be named by
// assistive tools.
void tst_export::componentsAreNamedAndLabelled() {
    Fixture f;
    TfrmExport dlg(f.view, f.columns);
    for (const char* name : {"lbxFormat",
                             "PageControl",
                             "tshGlobal",
                             "tshCSV",
                             "tshXML",
                             "tshFixed",
                             "tshHTML",
                             "tshRTF",
                             "chkSaveHiddenCells",
                             "tsReplaceAppend",
                             "ledtFileName",
                             "bbtSaveFileName",
                             "vleFieldDescr",
                             "vleFixed",
                             "bbtSave",
                             "bbtCancel",
                             "cbxDelimiter",
                             "edtDelimiter",
                             "ledtListDescr",
                             "ledtRecordDescr",
                             "ledtXMLEncoding",
                             "BitBtn1",
                             "udRtfGridStartRow",
                             "udRtfGridStartCol",
                             "ledtRtfGridStartRow",
                             "ledtRtfGridStartCol"})
        QVERIFY2(dlg.findChild<QWidget*>(QLatin1String(name)), name);

    QCOMPARE(child<QPushButton>(&dlg, "bbtSaveFileName")->accessibleName(),
             QStringLiteral("Choose file"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtFileName")->EditLabel()->text(),
             QStringLiteral("Filename"));

    // Every edit can be named by a screen reader, every button has a text or a name.
    dlg.show();
    // Visiting each page makes its widgets laid out and shown before they are examined.
    for (int page = 0; page < child<QTabWidget>(&dlg, "PageControl")->count(); ++page)
        child<QTabWidget>(&dlg, "PageControl")->setCurrentIndex(page); // lays every page out
    QList<const QLabel*> labels;
    for (const QLabel* label : dlg.findChildren<QLabel*>())
        labels << label;
    for (const QLineEdit* edit : dlg.findChildren<QLineEdit*>()) {
        // A combo box's inner line edit is named through the combo box, so it is skipped.
        if (qobject_cast<QComboBox*>(edit->parentWidget()))
            continue;
        // An edit counts as named when some label has it as its buddy, or failing that when it
        // carries an accessible name.
        const bool buddied = std::any_of(labels.cbegin(), labels.cend(),
                                         [edit](const QLabel* l) { return l->buddy() == edit; });
        QVERIFY2(buddied || !edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
    }
    for (const QAbstractButton* button : dlg.findChildren<QAbstractButton*>()) {
        if (button->isHidden()) // Qt's own helpers that are not shown, e.g. a table's corner
            continue;
        QVERIFY2(!button->text().isEmpty() || !button->accessibleName().isEmpty(),
                 button->metaObject()->className());
    }
}

// Save needs both a chosen format and a file name accepted in the save dialog, in either order,
// and losing the file name through a cancelled dialog disables it again.
void tst_export::saveRule() {
    Fixture f;
    const QString name = m_dir.filePath(QStringLiteral("rule.csv"));

    // A format alone leaves Save disabled; a file then enables it.
    {
        TfrmExport dlg(f.view, f.columns);
        dlg.show();
        auto* save = child<QPushButton>(&dlg, "bbtSave");
        auto* list = child<QListWidget>(&dlg, "lbxFormat");
        // A real click on the first item selects CSV and switches the page control to the CSV
        // page.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(child<QTabWidget>(&dlg, "PageControl")->currentWidget()->objectName(),
                 QStringLiteral("tshCSV"));
        QVERIFY(!save->isEnabled());
        chooseFile(&dlg, name);
        QVERIFY(save->isEnabled());

        // Clearing the edit afterwards does not disable it again.
        fileNameEdit(&dlg)->clear();
        // Clearing the edit by hand does not run the Save rule, so the button keeps its state.
        QVERIFY(save->isEnabled());

        // Cancelling the save dialog empties the name and disables Save.
        chooseFile(&dlg, QString());
        QVERIFY(fileNameEdit(&dlg)->text().isEmpty());
        QVERIFY(!save->isEnabled());
    }
    // A file alone leaves it disabled; a format then enables it.
    {
        TfrmExport dlg(f.view, f.columns);
        dlg.show();
        auto* save = child<QPushButton>(&dlg, "bbtSave");
        chooseFile(&dlg, name);
        QVERIFY(!fileNameEdit(&dlg)->text().isEmpty());
        QVERIFY(!save->isEnabled());
        // A key released in the list applies the rule as a click does.
        auto* list = child<QListWidget>(&dlg, "lbxFormat");
        list->setFocus();
        // With nothing selected, the first Down key selects the first row (see
        // firstDownChoosesCSV). Its key release applies the Save rule.
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(!list->selectedItems().isEmpty());
        QVERIFY(save->isEnabled());
    }
    // A typed name does not enable Save by itself, and is used as typed.
    {
        TfrmExport dlg(f.view, f.columns);
        dlg.show();
        selectFormat(&dlg, 0);
        // Typed text goes through no extension rule and no Save rule, so the name stays
        // "typed.TXT" and Save stays disabled.
        QTest::keyClicks(fileNameEdit(&dlg), QStringLiteral("typed.TXT"));
        QVERIFY(!child<QPushButton>(&dlg, "bbtSave")->isEnabled());
        QCOMPARE(fileNameEdit(&dlg)->text(), QStringLiteral("typed.TXT"));
    }
}

// Each row gives a format, the name answered in the save dialog, the name expected in the edit,
// and the one filter offered. ASCII and Fixed both use .txt. With no format the extension is
// dropped and no "*." filter is offered.
void tst_export::extensionRule_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("filter");

    QTest::newRow("CSV, .txt replaced") << 0 << "r.txt"
                                        << "r.csv"
                                        << "CSV file (*.csv)";
    QTest::newRow("CSV, .CSV replaced") << 0 << "r.CSV"
                                        << "r.csv"
                                        << "CSV file (*.csv)";
    QTest::newRow("CSV, none appended") << 0 << "r"
                                        << "r.csv"
                                        << "CSV file (*.csv)";
    QTest::newRow("CSV, .csv kept") << 0 << "r.csv"
                                    << "r.csv"
                                    << "CSV file (*.csv)";
    // The dot in the folder name "d.x" is not taken for an extension, so ".csv" is appended to
    // "r".
    QTest::newRow("CSV, dotted folder") << 0 << "d.x/r"
                                        << "d.x/r.csv"
                                        << "CSV file (*.csv)";
    QTest::newRow("XML") << 1 << "r.txt"
                         << "r.xml"
                         << "XML file (*.xml)";
    QTest::newRow("ASCII") << 2 << "r.txt"
                           << "r.txt"
                           << "Text file (*.txt)";
    QTest::newRow("Fixed") << 3 << "r.dat"
                           << "r.txt"
                           << "Text file (*.txt)";
    QTest::newRow("HTML") << 4 << "r.htm"
                          << "r.html"
                          << "HTML file (*.html)";
    QTest::newRow("RTF") << 5 << "r.doc"
                         << "r.rtf"
                         << "Rich Text Format (*.rtf)";
    QTest::newRow("no format: extension lost") << -1 << "r.txt"
                                               << "r"
                                               << "";
}

void tst_export::extensionRule() {
    QFETCH(int, format);
    QFETCH(QString, chosen);
    QFETCH(QString, expected);
    QFETCH(QString, filter);

    // Creates the dotted folder so the save dialog can accept "d.x/r". mkpath succeeds again when
    // the folder is already there from an earlier row.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("d.x")));
    Fixture f;
    TfrmExport dlg(f.view, f.columns);
    dlg.show();
    if (format >= 0)
        selectFormat(&dlg, format);
    const QStringList offered = chooseFile(&dlg, m_dir.filePath(chosen));

    QCOMPARE(fileNameEdit(&dlg)->text(), m_dir.filePath(expected));
    // With no format, no offered filter may hold a "*." pattern. On failure the message lists the
    // filters joined by '|'.
    if (filter.isEmpty())
        QVERIFY2(offered.filter(QStringLiteral("*.")).isEmpty(), qPrintable(offered.join('|')));
    else
        QCOMPARE(offered, QStringList(filter));
    // Every row accepts a file, so Save is enabled exactly when a format was chosen.
    QCOMPARE(child<QPushButton>(&dlg, "bbtSave")->isEnabled(), format >= 0);
}

// Positions are running sums of the widths of the columns listed, each entry starting where the
// previous column ends. For example, "three columns" with widths 10, 4 and 25 gives 0, 10, 14.
// With hidden cells included, columns 3 onward have width 1, so they continue 14 + 25 = 39, 40, ….
void tst_export::fieldTables_data() {
    QTest::addColumn<QList<int>>("widths");           // TextMaxtWidth of columns 0, 1, 2, ...
    QTest::addColumn<QList<int>>("shown");            // the columns not hidden; the others are
    QTest::addColumn<QStringList>("positions");       // as opened
    QTest::addColumn<QStringList>("positionsHidden"); // with "Save hidden cells" ticked

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("three columns")
        << QList<int>{10, 4, 25} << QList<int>{0, 1, 2} << QStringList{"0", "10", "14"}
        << QStringList{"0", "10", "14", "39", "40", "41", "42", "43", "44", "45", "46", "47"};
    // Column 1 (width 7) is hidden, so column 2 starts at 10 right after column 0. With hidden
    // columns included the positions become 0, 10, 17, 21 (17 + 4), 22, ….
    QTest::newRow("hidden between")
        << QList<int>{10, 7, 4} << QList<int>{0, 2} << QStringList{"0", "10"}
        << QStringList{"0", "10", "17", "21", "22", "23", "24", "25", "26", "27", "28", "29"};
    // No widths given, so every column is 1 wide. Nothing is shown until hidden cells are
    // included, and then the positions are 0 to 11.
    QTest::newRow("all hidden") << QList<int>{} << QList<int>{} << QStringList{}
                                << QStringList{"0", "1", "2", "3", "4",  "5",
                                               "6", "7", "8", "9", "10", "11"};
    QTest::newRow("none hidden") << QList<int>{3, 3} << all
                                 << QStringList{"0",  "3",  "6",  "7",  "8",  "9",
                                                "10", "11", "12", "13", "14", "15"}
                                 << QStringList{"0",  "3",  "6",  "7",  "8",  "9",
                                                "10", "11", "12", "13", "14", "15"};
}

void tst_export::fieldTables() {
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, positionsHidden);

    Fixture f;
    QStringList titles, fields, titlesHidden, fieldsHidden;
    for (int col = 0; col < ColumnCount; ++col) {
        // Columns beyond the listed widths get width 1, which gives the runs of consecutive
        // positions in the expected lists.
        f.columns[col].TextMaxtWidth = col < widths.size() ? widths[col] : 1;
        if (!shown.contains(col))
            f.hide(col);
        else
            titles << f.columns[col].Title, fields << f.columns[col].FieldDescr;
        titlesHidden << f.columns[col].Title;
        fieldsHidden << f.columns[col].FieldDescr;
    }

    TfrmExport dlg(f.view, f.columns);
    auto* fixed = child<TValueListEditor>(&dlg, "vleFixed");
    auto* xml = child<TValueListEditor>(&dlg, "vleFieldDescr");
    auto* box = child<QCheckBox>(&dlg, "chkSaveHiddenCells");
    // Row 0 of each table holds its header: "Field" and "Position" for Fixed, "FieldDescription"
    // over the descriptions for XML.
    QCOMPARE(fixed->Cells(0, 0), QStringLiteral("Field"));
    QCOMPARE(fixed->Cells(1, 0), QStringLiteral("Position"));
    QCOMPARE(xml->Cells(1, 0), QStringLiteral("FieldDescription"));

    // Both tables key their rows by column title. Fixed pairs the title with a start position, and
    // XML pairs it with a field description.
    const auto check = [&](const QStringList& keys, const QStringList& pos,
                           const QStringList& names) {
        QCOMPARE(tableColumn(fixed, 0), keys);
        QCOMPARE(tableColumn(fixed, 1), pos);
        QCOMPARE(tableColumn(xml, 0), keys);
        QCOMPARE(tableColumn(xml, 1), names);
    };
    // A failed comparison returns from the lambda only; stop the test there.
#define CHECK_TABLES(keys, pos, names)                                                             \
    check(keys, pos, names);                                                                       \
    if (QTest::currentTestFailed())                                                                \
        return;
    // Checked once right after construction, before any show event.
    CHECK_TABLES(titles, positions, fields)
    dlg.show(); // the show event refills the Fixed table
    CHECK_TABLES(titles, positions, fields)

    box->click();
    // Ticking writes SaveHiddenCells to the grid at once and rebuilds both tables with every
    // column, hidden ones included.
    QVERIFY(f.options().SaveHiddenCells);
    CHECK_TABLES(titlesHidden, positionsHidden, fieldsHidden)
    box->click();
    // Unticking returns both tables to the shown columns only, with positions recomputed from the
    // widths.
    QVERIFY(!f.options().SaveHiddenCells);
    CHECK_TABLES(titles, positions, fields)
    box->click();
    // A tick followed by an untick must leave the same tables as before, with nothing left behind
    // from the rebuild.
    box->click();
    CHECK_TABLES(titles, positions, fields)
#undef CHECK_TABLES
}

// Edits the second rows of both tables, then ticks "Save hidden cells". The rebuild discards the
// edits, and the option stays ticked after Cancel.
void tst_export::saveHiddenCellsRebuildsAndSurvivesCancel() {
    Fixture f;
    f.hide(3);
    QStringList edited;
    ModalWatcher<TfrmExport> first([&](TfrmExport* dlg) {
        auto* fixed = child<TValueListEditor>(dlg, "vleFixed");
        auto* xml = child<TValueListEditor>(dlg, "vleFieldDescr");
        // Row 2 of each table is the second listed column; "99" and "Renamed" are marks to look
        // for after the rebuild.
        fixed->SetCells(1, 2, QStringLiteral("99"));
        xml->SetCells(1, 2, QStringLiteral("Renamed"));
        child<QCheckBox>(dlg, "chkSaveHiddenCells")->click();
        // Rebuilt: the edits are gone and the hidden column has its row.
        edited = tableColumn(fixed, 1) + tableColumn(xml, 1);
        child<QPushButton>(dlg, "bbtCancel")->click();
    });
    // ShowExport blocks in the dialog's modal loop, and the watcher's action runs inside that
    // loop.
    ShowExport(&f.view, f.columns);
    QVERIFY(first.handled());
    QVERIFY(!edited.contains(QStringLiteral("99")));
    QVERIFY(!edited.contains(QStringLiteral("Renamed")));
    // After the rebuild each table has one row per column, so the two value columns together give
    // 2 × ColumnCount entries.
    QCOMPARE(edited.size(), 2 * ColumnCount);
    // Cancel does not undo the option: the box writes to the grid's options the moment it is
    // clicked.
    QVERIFY(f.options().SaveHiddenCells);

    // The next opening ticks the box while loading and lists every column, once.
    bool ticked = false;
    int fixedRows = 0, xmlRows = 0;
    ModalWatcher<TfrmExport> second([&](TfrmExport* dlg) {
        ticked = child<QCheckBox>(dlg, "chkSaveHiddenCells")->isChecked();
        // RowCount counts the header row as well, hence the − 1.
        fixedRows = child<TValueListEditor>(dlg, "vleFixed")->RowCount() - 1;
        xmlRows = child<TValueListEditor>(dlg, "vleFieldDescr")->RowCount() - 1;
        dlg->reject();
    });
    ShowExport(&f.view, f.columns);
    QVERIFY(second.handled());
    QVERIFY(ticked);
    QCOMPARE(fixedRows, ColumnCount);
    QCOMPARE(xmlRows, ColumnCount);
}

// Row i pairs a box name with index i into kGridBoxes.
void tst_export::gridBoxesLastForTheRun_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("option");
    const char* names[] = {"chkSaveFixedCells",  "chkSaveFixedRows", "chkSaveFixedCols",
                           "chkQuoteEmptyCells", "chkAlwaysQuotes",  "chkCSVTrimspaces"};
    for (int i = 0; i < 6; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
}

void tst_export::gridBoxesLastForTheRun() {
    QFETCH(QString, box);
    QFETCH(int, option);
    // A pointer to the bool member that this row's box drives, applied below as `.*member` on the
    // grid's options.
    bool TGridExportOptions::*member = kGridBoxes[option];

    Fixture f;
    // The starting value is the fixture's default for that option.
    const bool start = f.options().*member;
    ModalWatcher<TfrmExport> handled([&](TfrmExport* dlg) {
        dlg->findChild<QCheckBox*>(box)->click();
        child<QPushButton>(dlg, "bbtCancel")->click();
    });
    ShowExport(&f.view, f.columns);
    QVERIFY(handled.handled());
    // The click reached the grid's options before Cancel closed the dialog, and Cancel does not
    // restore the old value.
    QCOMPARE(f.options().*member, !start); // written at once, kept after "Annuler"

    // A new dialog loads its box from the grid's options, so it shows the flipped value and writes
    // it back unchanged.
    TfrmExport again(f.view, f.columns);
    QCOMPARE(again.findChild<QCheckBox*>(box)->isChecked(), !start);
    QCOMPARE(f.options().*member, !start);
    // Only that one option changed.
    TGridExportOptions expected;
    expected.*member = !start;
    for (bool TGridExportOptions::*other : kGridBoxes)
        QCOMPARE(f.options().*other, expected.*other);
    // None of the six boxes touches SaveHiddenCells, which stays at its starting false.
    QCOMPARE(f.options().SaveHiddenCells, false);
}

void tst_export::rtfBoxesStartFresh_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("option");
    const char* names[] = {"chkRtfConvertHTML",          "chkRtfExportBackground",
                           "chkRtfExportBorders",        "chkRtfExportCellProperties",
                           "chkRtfExportHiddenColumns",  "chkRtfExportImages",
                           "chkRtfExportMSWordFeatures", "chkRtfExportRTFCell",
                           "chkRtfExportSelectedCells",  "chkRtfExportShowInWord"};
    for (int i = 0; i < 10; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
}

// RTF options belong to each dialog's exporter. A click changes only that dialog's copy, and a new
// dialog starts again from the defaults.
void tst_export::rtfBoxesStartFresh() {
    QFETCH(QString, box);
    QFETCH(int, option);
    bool TASGRTFIOOptions::*member = kRtfBoxes[option];
    // The default of a TASGRTFIOOptions built fresh, the value every new dialog is expected to
    // start from.
    const bool design = TASGRTFIOOptions().*member;

    Fixture f;
    {
        TfrmExport dlg(f.view, f.columns);
        dlg.findChild<QCheckBox*>(box)->click();
        // The click flips only its own member of the dialog's RTF options; the loop below compares
        // all ten against the expected set.
        QCOMPARE(dlg.RTFIO().Options.*member, !design);
        TASGRTFIOOptions expected;
        expected.*member = !design;
        for (bool TASGRTFIOOptions::*other : kRtfBoxes)
            QCOMPARE(dlg.RTFIO().Options.*other, expected.*other);
    }
    TfrmExport again(f.view, f.columns);
    QCOMPARE(again.findChild<QCheckBox*>(box)->isChecked(), design);
    QCOMPARE(again.RTFIO().Options.*member, design);
}

// Fixed items set the delimiter at once, disable the edit and show the character in it: item 2
// gives ',' and item 0 gives a tab.
void tst_export::delimiterItems() {
    Fixture f;
    {
        TfrmExport dlg(f.view, f.columns);
        auto* edit = child<QLineEdit>(&dlg, "edtDelimiter");
        chooseDelimiter(&dlg, 2);
        QCOMPARE(f.options().Delimiter, QChar(u','));
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral(","));
        chooseDelimiter(&dlg, 0);
        QCOMPARE(f.options().Delimiter, QChar(u'\t'));
        QCOMPARE(edit->text(), QStringLiteral("\t"));
    }
    // The next opening shows "Tabulation" and the edit disabled, holding a tab.
    TfrmExport dlg(f.view, f.columns);
    // The next opening selects the item from the grid's stored delimiter, a tab here, so
    // "Tabulation" is index 0.
    QCOMPARE(child<QComboBox>(&dlg, "cbxDelimiter")->currentIndex(), 0);
    auto* edit = child<QLineEdit>(&dlg, "edtDelimiter");
    QVERIFY(!edit->isEnabled());
    QCOMPARE(edit->text(), QStringLiteral("\t"));
    QCOMPARE(f.options().Delimiter, QChar(u'\t'));
}

// Choosing "<Other>" enables and focuses the edit, keeping the current delimiter. The first
// character typed becomes the delimiter, and empty text leaves it unchanged.
void tst_export::delimiterOtherTyped() {
    Fixture f;
    {
        TfrmExport dlg(f.view, f.columns);
        dlg.show();
        // Focus checks need an active window; the CSV page is made current so the edit is visible
        // and can take the focus.
        QApplication::setActiveWindow(&dlg);
        auto* edit = child<QLineEdit>(&dlg, "edtDelimiter");
        child<QTabWidget>(&dlg, "PageControl")->setCurrentIndex(1);

        // Item 1 sets ';', which the "<Other>" choice then keeps and shows in the edit.
        chooseDelimiter(&dlg, 1);
        QCOMPARE(f.options().Delimiter, QChar(u';'));
        chooseDelimiter(&dlg, 4);
        QVERIFY(edit->isEnabled());
        QCOMPARE(dlg.focusWidget(), edit);
        QCOMPARE(edit->text(), QStringLiteral(";"));
        QCOMPARE(f.options().Delimiter, QChar(u';'));

        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(f.options().Delimiter, QChar(u';')); // empty text: unchanged
        QTest::keyClicks(edit, QStringLiteral("|"));
        QCOMPARE(f.options().Delimiter, QChar(u'|'));
        // The edit now reads "|x". Only its first character counts, so the delimiter stays '|'.
        QTest::keyClicks(edit, QStringLiteral("x")); // only the first character counts
        QCOMPARE(f.options().Delimiter, QChar(u'|'));
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(f.options().Delimiter, QChar(u'|'));
    }
    TfrmExport dlg(f.view, f.columns);
    // A stored '|' reopens on index 4, "<Other>", with the edit enabled and holding the character.
    QCOMPARE(child<QComboBox>(&dlg, "cbxDelimiter")->currentIndex(), 4);
    QVERIFY(child<QLineEdit>(&dlg, "edtDelimiter")->isEnabled());
    QCOMPARE(child<QLineEdit>(&dlg, "edtDelimiter")->text(), QStringLiteral("|"));
    QCOMPARE(f.options().Delimiter, QChar(u'|'));
}

// Each row gives a typed character, the code stored as the delimiter, and the text the edit shows
// on the next opening. Characters that cannot be stored as themselves come back as '?'.
void tst_export::delimiterBeyondAscii_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shownNextTime");
    QTest::newRow("euro sign: the character of its ANSI byte")
        << QString(QChar(0x20AC)) << 0x20AC << QString(QChar(0x20AC));
    QTest::newRow("e acute") << QString(QChar(0xE9)) << 0xE9 << QString(QChar(0xE9));
    QTest::newRow("not in the code page") << QString(QChar(0x3A9)) << int('?') << "?";
    // A character outside the BMP is two UTF-16 units in the QString; it is stored as '?'.
    QTest::newRow("outside the BMP") << QString::fromUcs4(U"\U0001F600") << int('?') << "?";
}

void tst_export::delimiterBeyondAscii() {
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(QString, shownNextTime);

    Fixture f;
    {
        TfrmExport dlg(f.view, f.columns);
        // insert changes the text as typing would, so the dialog's text handler runs without a
        // shown window.
        child<QLineEdit>(&dlg, "edtDelimiter")->insert(typed);
        // The stored QChar's code is compared as a number, so '?' and a missing conversion can be
        // told apart.
        QCOMPARE(int(f.options().Delimiter.unicode()), code);
    }
    // Reopening shows the character again and leaves the delimiter as it was.
    TfrmExport dlg(f.view, f.columns);
    QCOMPARE(child<QLineEdit>(&dlg, "edtDelimiter")->text(), shownNextTime);
    QCOMPARE(int(f.options().Delimiter.unicode()), code);
}

// The row edit takes only digits and feeds only GridStartRow. Typed values may exceed the arrows'
// range, and the arrows stop at their bounds.
void tst_export::startRowAndColumn() {
    Fixture f;
    TfrmExport dlg(f.view, f.columns);
    dlg.show();
    QLineEdit* row = child<TLabeledEdit>(&dlg, "ledtRtfGridStartRow")->Edit();
    auto* rowUpDown = child<TUpDown>(&dlg, "udRtfGridStartRow");
    // The up-down control is tied to the row's inner edit, so its clicks change that edit's text.
    QCOMPARE(rowUpDown->Associate(), row);

    row->selectAll();
    QTest::keyClick(row, Qt::Key_Delete);
    QCOMPARE(row->text(), QString());
    QCOMPARE(dlg.RTFIO().GridStartRow, 0);          // no integer: unchanged
    // Letters are dropped as typed, so "2a5x0" becomes "250".
    QTest::keyClicks(row, QStringLiteral("2a5x0")); // digits only
    QCOMPARE(row->text(), QStringLiteral("250"));
    QCOMPARE(dlg.RTFIO().GridStartRow, 250); // taken as typed, above the arrows' range
    QCOMPARE(dlg.RTFIO().GridStartCol, 0);   // the row edit feeds only the row

    // From 99, the first up click gives 100 and the second stays at 100, the arrows' upper bound.
    row->setText(QStringLiteral("99"));
    QTest::mouseClick(rowUpDown->UpButton(), Qt::LeftButton);
    QTest::mouseClick(rowUpDown->UpButton(), Qt::LeftButton);
    QCOMPARE(row->text(), QStringLiteral("100"));
    QCOMPARE(dlg.RTFIO().GridStartRow, 100);

    QLineEdit* col = child<TLabeledEdit>(&dlg, "ledtRtfGridStartCol")->Edit();
    auto* colUpDown = child<TUpDown>(&dlg, "udRtfGridStartCol");
    QTest::mouseClick(colUpDown->UpButton(), Qt::LeftButton);
    QCOMPARE(dlg.RTFIO().GridStartCol, 1);
    // From 1, two down clicks reach 0 and stop there, so the column never goes below 0.
    QTest::mouseClick(colUpDown->DownButton(), Qt::LeftButton);
    QTest::mouseClick(colUpDown->DownButton(), Qt::LeftButton);
    QCOMPARE(col->text(), QStringLiteral("0"));
    QCOMPARE(dlg.RTFIO().GridStartCol, 0);
    // The column's arrows leave the row's value of 100 unchanged.
    QCOMPARE(dlg.RTFIO().GridStartRow, 100);
}

// The XML texts and the Replace/Append switch do not outlast the dialog. Only the encoding is
// loaded from the grid's options, and editing it does not write it back while the dialog is open.
void tst_export::xmlTextsAndSwitchResetEachOpening() {
    Fixture f;
    {
        TfrmExport dlg(f.view, f.columns);
        child<TLabeledEdit>(&dlg, "ledtXMLEncoding")->setText(QStringLiteral("UTF-16"));
        child<TLabeledEdit>(&dlg, "ledtListDescr")->setText(QStringLiteral("Logs"));
        child<TLabeledEdit>(&dlg, "ledtRecordDescr")->setText(QStringLiteral("Log"));
        child<TToggleSwitch>(&dlg, "tsReplaceAppend")->SetState(tssOn);
        QCOMPARE(f.options().XMLEncoding, QStringLiteral("ISO-8859-1"));
    }
    // Setting the grid's encoding directly shows that the next dialog loads its encoding edit from
    // there.
    f.options().XMLEncoding = QStringLiteral("UTF-8");
    TfrmExport dlg(f.view, f.columns);
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtXMLEncoding")->text(), QStringLiteral("UTF-8"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtListDescr")->text(), QStringLiteral("ListDescr"));
    QCOMPARE(child<TLabeledEdit>(&dlg, "ledtRecordDescr")->text(), QStringLiteral("RecordDescr"));
    QCOMPARE(child<TToggleSwitch>(&dlg, "tsReplaceAppend")->State(), tssOff);
}

// The two rows answer the HTML settings dialog with OK and with Cancel.
void tst_export::htmlSettings_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("OK") << true;
    QTest::newRow("Annuler") << false;
}

// The settings dialog opens on the grid's current HTML settings. OK stores what it holds, and
// Cancel keeps the old settings.
void tst_export::htmlSettings() {
    QFETCH(bool, accept);
    Fixture f;
    const THTMLSettings before = f.options().HTMLSettings;
    THTMLSettings edited;
    edited.BorderSize = 3;
    edited.CellSpacing = 4;
    edited.CellPadding = 5;
    edited.Width = 80;
    edited.Title = QStringLiteral("Logs");
    edited.PrefixText = QStringLiteral("<p>before</p>");
    edited.SuffixText = QStringLiteral("<p>after</p>");
    // ExportColors is flipped from the fixture's value so `edited` differs from `before` in every
    // case, which the next line checks.
    edited.ExportColors = !before.ExportColors;
    QVERIFY(!(edited == before));

    TfrmExport dlg(f.view, f.columns);
    THTMLSettings shown;
    QString cancelText;
    ModalWatcher<HTMLSettingsDialog> handled([&](HTMLSettingsDialog* settings) {
        shown = settings->Settings();
        cancelText = child<QPushButton>(settings, "bbtCancel")->text();
        settings->SetSettings(edited);
        child<QPushButton>(settings, accept ? "bbtOK" : "bbtCancel")->click();
    });
    // BitBtn1 opens the HTML settings dialog modally, so the click returns only after the watcher
    // has clicked OK or Cancel.
    child<QPushButton>(&dlg, "BitBtn1")->click();
    QVERIFY(handled.handled());
    QVERIFY(shown == before);
    QCOMPARE(cancelText, QStringLiteral("Annuler"));
    QVERIFY(f.options().HTMLSettings == (accept ? edited : before));
}

// --- writing --------------------------------------------------------------------------------

enum Outcome { Appended, Replaced, Unchanged, Created };

// CSV, ASCII and HTML append when the switch is on. XML and Fixed always replace. RTF leaves an
// existing file untouched and reports it in a message box, but creates the file when there is
// none.
void tst_export::appendRules_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("append");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("outcome");

    QTest::newRow("CSV, append") << 0 << true << true << int(Appended);
    QTest::newRow("CSV, replace") << 0 << false << true << int(Replaced);
    QTest::newRow("CSV, append, no file") << 0 << true << false << int(Created);
    QTest::newRow("ASCII, append") << 2 << true << true << int(Appended);
    QTest::newRow("ASCII, replace") << 2 << false << true << int(Replaced);
    QTest::newRow("HTML, append") << 4 << true << true << int(Appended);
    QTest::newRow("HTML, replace") << 4 << false << true << int(Replaced);
    QTest::newRow("XML never appends") << 1 << true << true << int(Replaced);
    QTest::newRow("Fixed never appends") << 3 << true << true << int(Replaced);
    QTest::newRow("RTF, append, file there") << 5 << true << true << int(Unchanged);
    QTest::newRow("RTF, replace, file there") << 5 << false << true << int(Unchanged);
    QTest::newRow("RTF, no file") << 5 << true << false << int(Created);
}

void tst_export::appendRules() {
    QFETCH(int, format);
    QFETCH(bool, append);
    QFETCH(bool, exists);
    QFETCH(int, outcome);

    // The data tag is in the name so each row works on a file of its own.
    const QString name =
        m_dir.filePath(QStringLiteral("append-%1.out").arg(QTest::currentDataTag()));
    const QByteArray sentinel("SENTINEL LINE\n");
    // Removed first so the "no file" rows start without a file left by an earlier run.
    QFile::remove(name);
    if (exists)
        writeFile(name, sentinel);

    Fixture f;
    TfrmExport dlg(f.view, f.columns);
    fileNameEdit(&dlg)->setText(name);
    selectFormat(&dlg, format);
    child<TToggleSwitch>(&dlg, "tsReplaceAppend")->SetState(append ? tssOn : tssOff);

    QString message;
    // RTF over an existing file shows a modal message box, so the watcher must exist before
    // ExportFile. It accepts the box and keeps its text.
    ModalWatcher<QMessageBox> informed([&](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    // ExportFile runs the chosen writer directly on the unshown dialog, with no Save click needed.
    dlg.ExportFile();

    const QByteArray written = readAll(name);
    switch (outcome) {
    case Appended:
        QVERIFY(written.startsWith(sentinel));
        // "r3c11" is the fixture's last data cell, so its presence shows the whole grid was
        // written after the kept line.
        QVERIFY(written.contains("r3c11"));
        break;
    case Replaced:
        QVERIFY(!written.contains("SENTINEL"));
        QVERIFY(written.contains("r3c11"));
        break;
    case Created:
        QVERIFY(!written.contains("SENTINEL"));
        QVERIFY(written.size() > 0);
        break;
    case Unchanged:
        QCOMPARE(written, sentinel);
        break;
    }
    if (outcome == Unchanged) {
        QVERIFY(informed.handled());
        // The message must name the file it refused to overwrite.
        QVERIFY2(message.contains(name), qPrintable(message));
    } else {
        QVERIFY(!informed.handled());
        QApplication::processEvents(); // let the unused watcher time out quietly
    }
}

// Each format with the extension the save dialog gives it; both ASCII and Fixed write .txt.
void tst_export::writerDispatch_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("ext");
    QTest::newRow("CSV") << 0 << ".csv";
    QTest::newRow("XML") << 1 << ".xml";
    QTest::newRow("ASCII") << 2 << ".txt";
    QTest::newRow("Fixed") << 3 << ".txt";
    QTest::newRow("HTML") << 4 << ".html";
    QTest::newRow("RTF") << 5 << ".rtf";
}

void tst_export::writerDispatch() {
    QFETCH(int, format);
    QFETCH(QString, ext);

    Fixture f;
    // Column 0 is 9 wide, so the Fixed defaults are 0, 9, 15 for the first three columns. The
    // third is then moved to 17.
    f.columns[0].TextMaxtWidth = 9;
    const QString base = m_dir.filePath(QStringLiteral("dispatch-%1").arg(format));
    QFile::remove(base + ext);

    ModalWatcher<TfrmExport> handled([&](TfrmExport* dlg) {
        selectFormat(dlg, format);
        chooseFile(dlg, base); // the extension comes from the format
        // Edited table values reach the writers as they stand.
        child<TValueListEditor>(dlg, "vleFieldDescr")->SetCells(1, 1, QStringLiteral("Nr"));
        child<TValueListEditor>(dlg, "vleFixed")->SetCells(1, 3, QStringLiteral("17"));
        child<TLabeledEdit>(dlg, "ledtListDescr")->setText(QStringLiteral("Logs"));
        QTest::keyClick(dlg, Qt::Key_Return); // Save is the default button
    });
    int done = -1, total = -1;
    // The progress callback keeps the last (done, total) pair the writer reported.
    ShowExport(&f.view, f.columns, nullptr, [&](int d, int t) { done = d, total = t; });
    QVERIFY(handled.handled());
    // The progress callback reached the writer, which reports its end.
    QVERIFY(total > 0);
    // A final report with done equal to total shows the writer ran to its end.
    QCOMPARE(done, total);

    const QByteArray bytes = readAll(base + ext);
    QVERIFY2(!bytes.isEmpty(), qPrintable(base + ext));
    const QString text = QString::fromUtf8(bytes);
    // Lines are split on CR LF or LF, and the first one holding "r1c0" is kept for the messages
    // and the Fixed checks.
    const QString firstMessage = text.split(QRegularExpression(QStringLiteral("\r?\n")))
                                     .filter(QStringLiteral("r1c0"))
                                     .value(0);
    switch (format) {
    case 0: // no delimiter chosen: commas
        // Quotes around the cells are allowed but not required; the separator must be a comma.
        QVERIFY2(QRegularExpression(QStringLiteral("r1c0\"?,\"?r1c1")).match(text).hasMatch(),
                 qPrintable(firstMessage));
        break;
    case 1: {
        QXmlStreamReader xml(bytes);
        QString root;
        QStringList renamed;
        // The first start element is taken as the root. Every later <Nr> element contributes its
        // text, and the first record's must be "r1c0".
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (root.isEmpty())
                root = xml.name().toString();
            else if (xml.name() == QLatin1String("Nr"))
                renamed << xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(root, QStringLiteral("Logs"));
        QVERIFY2(renamed.contains(QStringLiteral("r1c0")), qPrintable(renamed.join('|')));
        break;
    }
    case 2:
        QVERIFY(text.contains(QStringLiteral("r1c0")) && text.contains(QStringLiteral("r3c11")));
        break;
    case 3: // the third column at its edited position 17, not at 15
        // Columns start at 0, at 9 after column 0's width, and at the edited 17 instead of 9 + 6 =
        // 15.
        QCOMPARE(firstMessage.indexOf(QStringLiteral("r1c0")), 0);
        QCOMPARE(firstMessage.indexOf(QStringLiteral("r1c1")), 9);
        QCOMPARE(firstMessage.indexOf(QStringLiteral("r1c2")), 17);
        break;
    case 4:
        QVERIFY(text.contains(QStringLiteral("<table"), Qt::CaseInsensitive));
        QVERIFY(text.contains(QStringLiteral("r1c0")));
        break;
    case 5:
        QVERIFY(bytes.startsWith("{\\rtf"));
        QVERIFY(text.contains(QStringLiteral("r1c0")));
        break;
    }
}

// The target folder does not exist, so saving a CSV there raises EWriteError.
void tst_export::writerFailureLeavesShowExport() {
    Fixture f;
    const QString name = m_dir.filePath(QStringLiteral("no-such-folder/out.csv"));
    QPointer<TfrmExport> seen;
    ModalWatcher<TfrmExport> handled([&](TfrmExport* dlg) {
        seen = dlg;
        fileNameEdit(dlg)->setText(name);
        selectFormat(dlg, 0);
        child<QPushButton>(dlg, "bbtSave")->click();
    });
    // The exception leaves ShowExport rather than being caught in it.
    QVERIFY_THROWS_EXCEPTION(EWriteError, ShowExport(&f.view, f.columns));
    QVERIFY(handled.handled());
    // The QPointer turns null when the dialog is destroyed, which here happens while the exception
    // unwinds.
    QVERIFY(seen.isNull()); // freed on the way out
    QVERIFY(!QFile::exists(name));
}

void tst_export::rtfShowInWord_data() {
    QTest::addColumn<bool>("show");
    QTest::newRow("ticked") << true;
    QTest::newRow("clear") << false;
}

// With "Show in Word" ticked the exported RTF file is handed to QDesktopServices as a file URL.
// Without it, nothing is opened.
void tst_export::rtfShowInWord() {
    QFETCH(bool, show);
    UrlCatcher catcher;
    // The handler catches file: URLs in UrlCatcher::open instead of launching an application.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    // The scope guard removes the handler on every exit, failed checks included, because it points
    // at an object on this stack.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("file"); });

    Fixture f;
    const QString name = m_dir.filePath(QStringLiteral("show-%1.rtf").arg(show));
    QFile::remove(name);
    TfrmExport dlg(f.view, f.columns);
    fileNameEdit(&dlg)->setText(name);
    selectFormat(&dlg, 5);
    if (show)
        child<QCheckBox>(&dlg, "chkRtfExportShowInWord")->click();
    dlg.ExportFile();

    QVERIFY(QFile::exists(name));
    // Exactly one URL, the local file just written, when ticked; none otherwise.
    QCOMPARE(catcher.urls, show ? QList<QUrl>{QUrl::fromLocalFile(name)} : QList<QUrl>{});
}

// --- keyboard, closing and the mended writers -------------------------------------------------

void tst_export::firstDownChoosesCSV() {
    Fixture f;
    TfrmExport dlg(f.view, f.columns);
    dlg.show();
    // Keyboard focus and key events need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* list = child<QListWidget>(&dlg, "lbxFormat");
    list->setFocus(Qt::TabFocusReason); // the list makes its first row current on focus
    QVERIFY(list->hasFocus());
    auto* pages = child<QTabWidget>(&dlg, "PageControl");

    // Focus has already made row 0 current, yet the first Down selects that row, CSV, rather than
    // moving on to XML.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().constFirst()->text(), QStringLiteral("CSV"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshCSV"));
    // From there the keys move as usual.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItems().constFirst()->text(), QStringLiteral("XML"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshXML"));
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->selectedItems().constFirst()->text(), QStringLiteral("CSV"));
}

// Two ways of leaving × six formats gives twelve rows. A file exists beforehand for the even
// formats: CSV, ASCII and HTML.
void tst_export::escapeAndCloseWriteNothing_data() {
    QTest::addColumn<bool>("escape"); // false: the window's close button
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("exists");
    const char* formats[] = {"CSV", "XML", "ASCII", "Fixed", "HTML", "RTF"};
    for (const bool escape : {true, false}) {
        for (int format = 0; format < 6; ++format) {
            const bool exists = format % 2 == 0;
            QTest::addRow("%s, %s, %s", escape ? "Escape" : "close button", formats[format],
                          exists ? "file there" : "no file")
                << escape << format << exists;
        }
    }
}

// With a format, a file name and Save enabled, leaving by Escape or the close button writes
// nothing and calls no writer.
void tst_export::escapeAndCloseWriteNothing() {
    // Format, file and the Append switch are all set, and Save was enabled, yet leaving writes
    // nothing, calls no progress callback and leaves any old file as it was.
    QFETCH(bool, escape);
    QFETCH(int, format);
    QFETCH(bool, exists);
    const QString name = m_dir.filePath(QStringLiteral("left-%1-%2.out").arg(escape).arg(format));
    const QByteArray sentinel("SENTINEL LINE\n");
    QFile::remove(name);
    if (exists)
        writeFile(name, sentinel);

    Fixture f;
    bool saveWasEnabled = false;
    ModalWatcher<TfrmExport> handled([&](TfrmExport* dlg) {
        selectFormat(dlg, format);
        chooseFile(dlg, name);
        // With Append on, a write would be visible as text after the kept line, not only as a
        // replaced file.
        child<TToggleSwitch>(dlg, "tsReplaceAppend")->SetState(tssOn);
        saveWasEnabled = child<QPushButton>(dlg, "bbtSave")->isEnabled();
        if (escape)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->close();
    });
    bool progressed = false;
    ShowExport(&f.view, f.columns, nullptr, [&](int, int) { progressed = true; });
    QVERIFY(handled.handled());
    QVERIFY(saveWasEnabled);
    QVERIFY(!progressed);
    QCOMPARE(QFile::exists(name), exists);
    if (exists)
        QCOMPARE(readAll(name), sentinel);
}

// Row r of the Fixed table is grid column r − 1, so row 3 is column 2 (title3, default 12) and row
// 4 is column 3 (default 18). Its 11 falls below column 2's 12.
void tst_export::fixedRefusesBadPositions_data() {
    QTest::addColumn<int>("row"); // the row of the Fixed table edited
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // Every column is 6 wide, so the table holds 0, 6, 12, 18, ...
    const QString title3 = DefaultColumnTitle(2);
    QTest::newRow("letters") << 3 << "abc"
                             << QStringLiteral("The start position \"abc\" of the column \"%1\" "
                                               "is not a whole number. Nothing was exported.")
                                    .arg(title3);
    // This message is a prefix of what is shown; the check uses startsWith.
    QTest::newRow("emptied") << 3 << ""
                             << QStringLiteral("The start position \"\" of the column \"%1\" is "
                                               "not a whole number.")
                                    .arg(title3);
    QTest::newRow("negative") << 1 << "-4"
                              << QStringLiteral("The start position -4 of the column \"%1\" is "
                                                "negative.")
                                     .arg(DefaultColumnTitle(0));
    QTest::newRow("smaller than the one before")
        << 4 << "11"
        << QStringLiteral("The start position 11 of the column \"%1\" is smaller than 12, the "
                          "start position of the column \"%2\" before it.")
               .arg(DefaultColumnTitle(3), title3);
}

// A start position that would silently drop or shift a column stops the export before
// anything is written, with a message that names the column and the value.
void tst_export::fixedRefusesBadPositions() {
    QFETCH(int, row);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // A folder of its own, so the listing at the end shows that no other file, such as a partial
    // output, was created.
    QTemporaryDir dir; // nothing but the old file in it, before and after
    const QString name = dir.filePath(QStringLiteral("refused.txt"));
    const QByteArray sentinel("SENTINEL LINE\n");
    writeFile(name, sentinel);

    Fixture f;
    ModalWatcher<TfrmExport> handled([&](TfrmExport* dlg) {
        fileNameEdit(dlg)->setText(name);
        selectFormat(dlg, 3); // applies the Save rule to the name typed
        child<TValueListEditor>(dlg, "vleFixed")->SetCells(1, row, value);
        child<QPushButton>(dlg, "bbtSave")->click();
    });
    bool progressed = false;
    QString shown;
    // The refusal leaves ShowExport as an EVantreelError. When nothing is thrown, `shown` stays
    // empty and the prefix check fails.
    try {
        ShowExport(&f.view, f.columns, nullptr, [&](int, int) { progressed = true; });
    } catch (const EVantreelError& e) {
        shown = e.message();
    }
    QVERIFY(handled.handled());
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QVERIFY(!progressed);
    QCOMPARE(readAll(name), sentinel);
    // Hidden files are listed too, so a dot-file left behind would also fail the comparison.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("refused.txt")});
}

// A message of 70,000 characters puts the dialog's own start positions beyond 65,535; they
// are taken as they are.
void tst_export::fixedDefaultsAfterALongMessage() {
    // A single message whose text column is set 70,000 characters wide to match its cell.
    Fixture f(1);
    const QString longText(70000, u'x');
    f.view.Grid().SetCells(colMessageText, 1, longText);
    f.columns[colMessageText].TextMaxtWidth = static_cast<int>(longText.size());
    const QString name = m_dir.filePath(QStringLiteral("long.txt"));

    TfrmExport dlg(f.view, f.columns);
    fileNameEdit(&dlg)->setText(name);
    selectFormat(&dlg, 3);
    // The row for colMessageID holds the start just after the message text: 6 × colMessageText +
    // 70000, which is above 65,535.
    const QString after = child<TValueListEditor>(&dlg, "vleFixed")->Cells(1, colMessageID + 1);
    QCOMPARE(after, QString::number(6 * colMessageText + 70000));
    dlg.ExportFile();

    const QStringList lines = QString::fromUtf8(readAll(name)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3); // title, the message, and the empty rest after the last CR LF
    // The text starts after colMessageText columns of width 6, and column 10's cell "r1c10"
    // follows right after the 70,000 characters.
    QCOMPARE(lines[1].indexOf(longText), 6 * colMessageText);
    QCOMPARE(lines[1].indexOf(QStringLiteral("r1c10")), 6 * colMessageText + 70000);
}

namespace {

// Display columns by the classic terminal table of wide characters, kept independent of the
// program's own table: enough for the Chinese sample's ideographs and punctuation.
int testWidth(char32_t cp) {
    // Code points in these ranges count as two display columns, with 0x303F excluded from its
    // range. Every other code point counts as one.
    const bool wide = (cp >= 0x1100 && cp <= 0x115F) ||
                      (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
                      (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                      (cp >= 0xFE30 && cp <= 0xFE6F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    return wide ? 2 : 1;
}

// toUcs4 joins surrogate pairs, so a character outside the BMP is counted once by its own width.
int testWidth(QStringView text) {
    int width = 0;
    for (const char32_t cp : text.toUcs4())
        width += testWidth(cp);
    return width;
}

} // namespace

// The Chinese sample read as the viewer reads it and exported as ASCII: every column starts at
// the same display column on every line, one blank after the widest text above or below it.
void tst_export::asciiLinesUpChineseSample() {
    // Fixed date and time formats for the reader, set on the shared Regional instance before the
    // sample is read.
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    // This file is not created by the test; the column setup and the label lookups below are all
    // pointed at it.
    const QString ini = m_dir.filePath(QStringLiteral("no-settings.ini"));
    Fixture f(0);
    StringGrid& grid = f.view.Grid();
    // The grid is emptied to one row with no fixed rows, so every row the reader fills is a plain
    // grid row, and every grid row becomes one output line.
    grid.ClearAll();
    grid.SetRowCount(1);
    grid.SetFixedRows(0);
    SetDefaultFieldDescr(f.columns);
    InitColumns(ini, f.columns, false);
    TLogReaderHost host;
    // The reader gets its header label and its labels through these callbacks, which read from the
    // same ini path.
    host.ReadHeaderLabel = [&](const QString& language) { return ReadHeaderLabel(ini, language); };
    host.LoadLabels = [&](const QString& language, TLabels& labels) {
        LoadLabels(ini, language, labels);
    };
    TLogReader reader(grid, f.columns, host);
    QCOMPARE(
        reader.Run(TextLines::LoadFromFile(QStringLiteral(VT_SOURCE_DIR "/samples/chinese.txt"))),
        TLogReader::Result::Loaded);
    // The reader detects the sample's language, which must be Chinese.
    QCOMPARE(reader.Langue(), QStringLiteral("Chinese"));
    QVERIFY(grid.RowCount() > 5);

    const QString name = m_dir.filePath(QStringLiteral("chinese.txt"));
    TfrmExport dlg(f.view, f.columns);
    fileNameEdit(&dlg)->setText(name);
    selectFormat(&dlg, 2);
    dlg.ExportFile();
    QStringList lines = QString::fromUtf8(readAll(name)).split(QStringLiteral("\r\n"));
    // The output ends with CR LF, so the last piece of the split is empty and is dropped.
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), grid.RowCount()); // no cell of the sample holds a line break

    // Where each cell starts, in display columns, found from the left of its line.
    const int cols = grid.ColCount();
    QList<int> widest(cols, 0);
    QList<QList<int>> starts(lines.size(), QList<int>(cols, -1));
    int wideCells = 0;
    for (int row = 0; row < lines.size(); ++row) {
        const QString& line = lines[row];
        // A line may not end with a blank; padding is only put before a following cell.
        QVERIFY2(!line.endsWith(u' '), qPrintable(line));
        // The search for each cell starts after the previous cell's text, so an earlier equal text
        // cannot be matched instead.
        qsizetype from = 0;
        for (int col = 0; col < cols; ++col) {
            const QString cell = grid.Cells(col, row);
            widest[col] = std::max(widest[col], testWidth(cell));
            // A cell counts as wide when its display width differs from its UTF-16 length; more
            // than ten are needed to prove Chinese text was exported.
            if (testWidth(cell) != cell.size())
                ++wideCells;
            // Empty cells have no position to find. Their start stays −1 and is skipped in the
            // comparison below.
            if (cell.isEmpty())
                continue;
            const qsizetype at = line.indexOf(cell, from);
            QVERIFY2(at >= 0,
                     qPrintable(QStringLiteral("row %1 col %2: %3").arg(row).arg(col).arg(line)));
            // The start is the display width of everything before the cell on its line.
            starts[row][col] = testWidth(QStringView(line).first(at));
            from = at + cell.size();
        }
    }
    QVERIFY2(wideCells > 10, "the sample should hold Chinese texts");

    // Column c must start at the sum of (widest + 1) over the columns before it. For example,
    // widest widths 10 and 4 put column 0 at 0, column 1 at 11 and column 2 at 16.
    int expected = 0;
    for (int col = 0; col < cols; ++col) {
        for (int row = 0; row < lines.size(); ++row) {
            if (starts[row][col] >= 0)
                QVERIFY2(starts[row][col] == expected,
                         qPrintable(QStringLiteral("row %1, column %2 starts at %3, not %4: %5")
                                        .arg(row)
                                        .arg(col)
                                        .arg(starts[row][col])
                                        .arg(expected)
                                        .arg(lines[row])));
        }
        expected += widest[col] + 1;
    }
}

// QTEST_MAIN creates the application object and runs every private slot of tst_export as a test,
// with initTestCase first.
QTEST_MAIN(tst_export)
#include "tst_export.moc"
