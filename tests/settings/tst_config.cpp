// The configuration dialog: what it shows, what OK writes and what Annuler leaves alone, Reset,
// the colour page with its chooser and palette, the failed save, and editing by keyboard alone.

#include "../viewer/support_modal.h"
#include "platform/base/Errors.h"
#include "platform/widgets/ColorConvert.h"
#include "settings/PaletteColors.h"
#include "settings/uConfig.h"
#include "settings/uConfigColors.h"
#include "settings/uConfigGrid.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"
#include "support_inireader.h"
#include "support_tables.h"
#include "viewer/logic/uSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vt_test::readAll;
using vt_test::writeFile;

// The main window's table as it stands after start without a settings file.
tyColums defaultColumns() {
    tyColums c(ColumnCount);
    SetDefaultFieldDescr(c);
    InitColumns(QString(), c, false);
    return c;
}

// A table that differs from the defaults everywhere the dialog shows it.
tyColums editedColumns() {
    // Each of the twelve entries gets its own title, field name and width, so a value that reaches
    // the wrong row shows up. For example, i = 1 is hidden and left-aligned with width 101, i = 0
    // is shown and right-aligned, and i = 9 is both hidden and right-aligned. Hidden rows are 1, 5
    // and 9, and right-aligned rows are 0, 3, 6 and 9.
    tyColums c = defaultColumns();
    for (int i = 0; i < ColumnCount; ++i) {
        c[i].Title = QStringLiteral("Title %1").arg(i);
        c[i].FieldDescr = QStringLiteral("Field%1").arg(i);
        c[i].Hidden = i % 4 == 1;
        c[i].HAlign = i % 3 == 0 ? taRightJustify : taLeftJustify;
        c[i].TextMaxtWidth = 100 + i;
    }
    return c;
}

// Runs the Configuration command's show procedure; `act` gets the dialog once it shows and
// closes it (the dialog is cancelled when act leaves it open). The save's error comes back in
// *error.
bool runConfig(const tyColums& columns, tyColors& colors, const QString& path,
               const std::function<void(TfrmConfig*)>& act, QString* error = nullptr) {
    // This stays false unless the handler meets a TfrmConfig. The caller can then tell a dialog
    // that never appeared from one that closed at once.
    bool shown = false;
    // The handler ignores any modal window that is not the configuration dialog and returns false
    // for it. It returns true only after it has run act on the dialog.
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TfrmConfig*>(w);
        if (!d)
            return false;
        shown = true;
        act(d);
        // act may already have closed the dialog through OK, Annuler or Escape. Rejecting only a
        // dialog that is still visible avoids a second close and makes sure ShowConfig's modal
        // loop ends.
        if (d->isVisible())
            d->reject();
        return true;
    });
    // ShowConfig blocks in the dialog's modal loop until the handler above closes it. A save that
    // fails surfaces here as EWriteError.
    try {
        ShowConfig(columns, colors, path);
    } catch (const EWriteError& e) {
        // Without an error pointer the failure is only logged. A test that does not expect a
        // failed save then still goes on to its own checks.
        if (!error)
            qWarning("unexpected error: %s", e.what());
        else
            *error = e.message();
    }
    return shown;
}

// What the colour chooser showed when it came up.
struct ChooserSeen {
    // Set when the chooser appears. A test reads it to tell whether a click opened the chooser at
    // all.
    bool shown = false;
    // The chooser's current colour at the moment it came up, before any pick.
    QColor start;
    // Qt's sixteen custom-colour slots as the chooser shows them on opening, before `extra` has
    // run.
    QList<QColor> custom;
    // Whether the chooser runs as Qt's own widget. addCustomColor's search for Qt's button depends
    // on this.
    bool nonNative = false;
    // The same sixteen slots after `extra` has run, just before the chooser is confirmed or
    // cancelled.
    QList<QColor> customAtClose;
};

// Answers the next colour chooser: records it, runs `extra` on it (as a user's own clicks),
// then confirms `pick`, or cancels when pick is invalid.
void AnswerChooser(ChooserSeen* seen, QColor pick,
                   std::function<void(QColorDialog*)> extra = nullptr) {
    // The lambda runs later, when the chooser appears, so it captures pick and extra by value.
    // `seen` must point to a ChooserSeen that outlives that moment.
    WhenModal([=](QWidget* w) {
        auto* d = qobject_cast<QColorDialog*>(w);
        if (!d)
            return false;
        seen->shown = true;
        seen->start = d->currentColor();
        seen->nonNative = d->testOption(QColorDialog::DontUseNativeDialog);
        // QColorDialog::customColor reads Qt's global list. While the chooser is up, this is what
        // the page has put there for this opening. cleanup checks that the global list is back to
        // its snapshot afterwards.
        for (int i = 0; i < 16; ++i)
            seen->custom << QColorDialog::customColor(i);
        if (extra)
            extra(d);
        for (int i = 0; i < 16; ++i)
            seen->customAtClose << QColorDialog::customColor(i);
        // A default-constructed QColor is invalid, so passing QColor() as pick is how a test
        // cancels the chooser.
        if (pick.isValid()) {
            d->setCurrentColor(pick);
            d->accept();
        } else {
            d->reject();
        }
        return true;
    });
}

// The "Add to Custom Colors" button of Qt's chooser, as a user clicks it.
void addCustomColor(QColorDialog* d, const QColor& color) {
    // The button adds the chooser's current colour, so the colour is set first.
    d->setCurrentColor(color);
    // The button is found by its caption. This only works with Qt's own chooser widgets and an
    // English caption that contains "Custom".
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        if (b->text().contains(QStringLiteral("Custom")))
            return b->click();
    }
    // QFAIL returns from this void function and marks the running test as failed.
    QFAIL("no Add to Custom Colors button");
}

// The palette as red, green, blue: five greys, four blues, red, amber, light yellow, two greens;
// O and P empty (white in Qt's chooser).
QList<QColor> paletteColors() {
    // The sixteen entries are slots A to P in order, so index 5 is F and index 12 is M.
    // customColourLines ties "ColorF=965826" to PaletteBlue, which is QColor(38, 88, 150) here.
    // Since 0x26 = 38, 0x58 = 88 and 0x96 = 150, a TColor keeps red in its low byte.
    return {
        QColor(88, 88, 88),    QColor(134, 134, 134), QColor(185, 185, 185), QColor(222, 222, 222),
        QColor(236, 236, 236), QColor(38, 88, 150),   QColor(101, 152, 202), QColor(148, 178, 212),
        QColor(195, 211, 230), QColor(195, 0, 30),    QColor(255, 190, 20),  QColor(255, 230, 140),
        QColor(45, 145, 105),  QColor(140, 205, 170), QColor(Qt::white),     QColor(Qt::white)};
}

// Keys as a user types them: each goes to the widget that has the focus at that moment.
void typeKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The focus widget is read on every call. A Tab or an opened editor can move the focus, and
    // the next key must go where a real keystroke would.
    QWidget* w = QApplication::focusWidget();
    QVERIFY(w);
    // A failed QVERIFY above returns from this void function before any key is sent.
    QTest::keyClick(w, key, mods);
}

// Types text one character at a time into whatever has the focus. The focus is read again for each
// character, because the first character may open a cell editor that takes the focus from the
// grid.
void typeText(const QString& text) {
    for (QChar c : text) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w);
        // keyClicks maps ASCII characters to keys. Anything else, such as the "é" in "Réf. ext.",
        // goes as a key event carrying only its text with Key_unknown.
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The one control under root that an accessibility tool finds by this name; nullptr when there
// is none or more than one.
QWidget* byAccessibleName(QWidget* root, const QString& name) {
    // The search walks every descendant. A second match returns nullptr at once, so a test fails
    // instead of acting on the wrong control when two controls share a name.
    QWidget* found = nullptr;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name) != name)
            continue;
        if (found)
            return nullptr;
        found = w;
    }
    return found;
}

// A dialog shown and active, as after ShowConfig's fill, for the keyboard tests.
struct ShownDialog {
    TfrmConfig dialog;
    // Builds a dialog as ShowConfig would, but shows it modeless. Keyboard tests can then drive it
    // directly and read result() and visibility without WhenModal.
    explicit ShownDialog(const QString& path) : dialog(path) {
        // FLocColumns is set before FillColumns, because the Columns page shows this table rather
        // than the file, as fillsFromSettingsFile checks.
        dialog.FLocColumns = defaultColumns();
        dialog.FillConstants();
        dialog.FillColumns();
        dialog.ShowColors(DefaultColors());
        dialog.show();
        // Activating the window lets qWaitForWindowActive return and lets focus changes and key
        // events reach the dialog's widgets.
        QApplication::setActiveWindow(&dialog);
    }
};

} // namespace

// QTest runs the private slots in their declared order, with init before each one and cleanup
// after each one. The _data slots feed rows to the slot of the same name.
class TestConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensWithItsPagesAndButtons();
    void fillsFromBuiltInTexts();
    void fillsFromSettingsFile();
    void okWritesEveryKeyInOrder();
    void okWritesEdits();
    void okKeepsLinesItDoesNotChange();
    void resetThenOk();
    void cancelChangesNothing_data();
    void cancelChangesNothing();

    void samplesShowTheColours();
    void customColourLines_data();
    void customColourLines();
    void eachButtonChangesItsOwnColour_data();
    void eachButtonChangesItsOwnColour();
    void otherTagChangesNothing();
    void paletteAndCustomColours();
    void everyOpeningStartsWithAnEmptyList();

    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();

    void keyboardReachesPagesAndGrids();
    void keyboardEditsLabelCell();
    void keyboardTicksHidden();
    void keyboardChoosesAlignment();
    void keyboardOpensColourChooser();
    void keyboardReturnPressesFocusedButton_data();
    void keyboardReturnPressesFocusedButton();

private:
    // A fresh temporary directory for each test. Assigning a new one in init drops the previous
    // one, together with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The settings file inside m_dir. init does not create it, so a test starts without a settings
    // file unless it writes one.
    QString m_path;
    // Qt's own custom colours before each test: no chooser use may leave them changed.
    QList<QColor> m_qtCustom;
};

void TestConfig::initTestCase() {
    // Redirects QStandardPaths to its test locations for the whole run.
    QStandardPaths::setTestModeEnabled(true);
}

void TestConfig::init() {
    // Each test gets its own directory, so no file one test writes can reach the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath("vantreel.ini");
    // A custom colour of Qt's own, as another part of the program could have set.
    QColorDialog::setCustomColor(15, QColor(1, 2, 3));
    // The snapshot is taken after slot 15 is set. cleanup then compares against a list that holds
    // a colour of Qt's own, not only defaults.
    m_qtCustom.clear();
    for (int i = 0; i < 16; ++i)
        m_qtCustom << QColorDialog::customColor(i);
}

void TestConfig::cleanup() {
    // Pollers are stopped first, so a handler that never met its window cannot answer a window of
    // the next test. Then every one of Qt's sixteen custom colours must equal the snapshot from
    // init.
    StopModalPollers();
    for (int i = 0; i < 16; ++i)
        QCOMPARE(QColorDialog::customColor(i), m_qtCustom[i]);
}

void TestConfig::opensWithItsPagesAndButtons() {
    tyColors colors = DefaultColors();
    const bool shown = runConfig(defaultColumns(), colors, m_path, [](TfrmConfig* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Configuration"));
        QCOMPARE(d->PageControl->count(), 3);
        QCOMPARE(d->PageControl->tabText(0), QStringLiteral("Constants"));
        QCOMPARE(d->PageControl->tabText(1), QStringLiteral("Columns"));
        QCOMPARE(d->PageControl->tabText(2), QStringLiteral("Colors"));
        QCOMPARE(d->PageControl->currentWidget(), d->tshConstants);
        QCOMPARE(d->BitBtn1->text(), QStringLiteral("OK"));
        QVERIFY(d->BitBtn1->isDefault());
        QCOMPARE(d->bbtCancel->text(), QStringLiteral("Annuler"));
        // Reset shows only an icon. Its accessible name and tooltip are the only places its name
        // appears.
        QVERIFY(d->bbtReset->text().isEmpty());
        QVERIFY(!d->bbtReset->icon().isNull());
        QCOMPARE(d->bbtReset->accessibleName(), QStringLiteral("Reset"));
        QCOMPARE(d->bbtReset->toolTip(), QStringLiteral("Reset"));
        // Every button can be named by a screen reader, by a name of its own that begins with
        // its caption, and every named component is found by its name.
        QSet<QString> names;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            QVERIFY2(a && !a->text(QAccessible::Name).isEmpty(), qPrintable(b->objectName()));
            const QString name = a->text(QAccessible::Name);
            // Reset's caption is empty, so any name passes the prefix check for it, and "Reset" is
            // checked above.
            QVERIFY2(name.startsWith(b->text()), qPrintable(name));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        // Thirteen is the three dialog buttons plus the colour page's five font and five
        // background buttons, the ten names eachButtonChangesItsOwnColour_data lists.
        QCOMPARE(names.size(), 13);
        for (const char* name :
             {"Panel1", "Panel2", "Panel3", "PageControl", "tshConstants", "asgConst", "tshColumns",
              "asgColumns", "tshCouleurs", "BitBtn1", "bbtCancel", "bbtReset"})
            QVERIFY2(d->findChild<QWidget*>(QLatin1String(name)), name);
    });
    QVERIFY(shown);
    // The dialog was cancelled by runConfig, so nothing was saved and the file was never created.
    QVERIFY(!QFileInfo::exists(m_path));
}

void TestConfig::fillsFromBuiltInTexts() {
    // No file exists at m_path, so every label cell must come from the built-in texts.
    TfrmConfig d(m_path);
    d.FLocColumns = defaultColumns();
    d.FillConstants();
    d.FillColumns();

    TConfigGrid* g = d.asgConst;
    // Nine columns are the id column plus eight languages. Eight rows are the header plus seven
    // ids.
    QCOMPARE(g->ColCount(), 9);
    QCOMPARE(g->RowCount(), 8);
    QCOMPARE(g->Cells(0, 0), QStringLiteral("CONST"));
    for (int c = 1; c <= 8; ++c)
        QCOMPARE(g->Cells(c, 0), kLanguages[c - 1]);
    for (int r = 1; r <= 7; ++r)
        QCOMPARE(g->Cells(0, r), kIds[r - 1]);
    QCOMPARE(g->Cells(1, 1), QStringLiteral("Display Application Logs"));
    QCOMPARE(g->Cells(1, 7), QStringLiteral("No messages exist"));
    QCOMPARE(g->Cells(2, 7), QStringLiteral("Il n'existe aucun message."));
    QCOMPARE(g->Cells(7, 5), QStringLiteral("Objeto inferior"));
    QCOMPARE(g->Cells(6, 2), QStringLiteral("N\u00BA de log"));
    QCOMPARE(g->Cells(8, 6), QStringLiteral("日期/时间/用户"));
    // Cell (c, r) holds BuiltinLabel(r - 1, c - 1): the grid's first column and first row are
    // headers, so ids and languages start at 1. For example, Cells(2, 7) is BuiltinLabel(6, 1),
    // the French text.
    for (int c = 1; c <= 8; ++c) {
        for (int r = 1; r <= 7; ++r)
            QCOMPARE(g->Cells(c, r), BuiltinLabel(r - 1, c - 1));
    }

    TConfigGrid* cg = d.asgColumns;
    // Five columns against thirteen rows: a header row plus one row for each of the twelve
    // entries.
    QCOMPARE(cg->ColCount(), 5);
    QCOMPARE(cg->RowCount(), 13);
    const QStringList titles{"C", "Title", "FieldDescr", "Hidden", "Alignement"};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(cg->Cells(c, 0), titles[c]);
    const QStringList align{"Center", "Left",  "Left",   "Left", "Center", "Center",
                            "Left",   "Right", "Center", "Left", "Left",   "Center"};
    for (int i = 0; i < 12; ++i) {
        // Row labels are two-digit, zero-padded indexes: i = 3 gives "03" and i = 11 gives "11".
        QCOMPARE(cg->Cells(0, i + 1), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(cg->Cells(1, i + 1), DefaultColumnTitle(i));
        QCOMPARE(cg->Cells(2, i + 1), DefaultFieldDescr(i));
        QVERIFY(cg->HasCheckBox(3, i + 1));
        QVERIFY(!cg->GetCheckBoxState(3, i + 1));
        QCOMPARE(cg->Cells(4, i + 1), align[i]);
    }
    // The alignment choices come in this order. keyboardChoosesAlignment moves from Left to Center
    // with two Down keys because of it.
    QCOMPARE(cg->ComboStrings(), (QStringList{"Left", "Right", "Center"}));
}

void TestConfig::fillsFromSettingsFile() {
    // The file sets only three label values and one column title. Every other label must still
    // fall back to its built-in text.
    writeFile(m_path, QStringLiteral("[ID_OBJECT]\nEnglish=\nGerman=Ding\n"
                                     "[ID_HEADER]\nChinese=日志\n"
                                     "[Column03]\nTitle=From the file\n")
                          .toUtf8());
    // The dialog is constructed after the file exists, so FillConstants finds the file's values.
    TfrmConfig d(m_path);
    d.FLocColumns = editedColumns();
    d.FillConstants();
    d.FillColumns();
    QCOMPARE(d.asgConst->Cells(1, 4), QString()); // stored empty: shown empty
    QCOMPARE(d.asgConst->Cells(3, 4), QStringLiteral("Ding"));
    QCOMPARE(d.asgConst->Cells(8, 1), QStringLiteral("日志"));
    QCOMPARE(d.asgConst->Cells(2, 4), QStringLiteral("Objet")); // not stored: built-in
    // The Columns page shows the table it was given, not the file.
    const tyColums c = editedColumns();
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(d.asgColumns->Cells(1, i + 1), c[i].Title);
        QCOMPARE(d.asgColumns->Cells(2, i + 1), c[i].FieldDescr);
        QCOMPARE(d.asgColumns->GetCheckBoxState(3, i + 1), c[i].Hidden);
        QCOMPARE(d.asgColumns->Cells(4, i + 1), AlignmentName(c[i].HAlign));
    }
}

// An OK with no edits still writes every section. The checks below pin their order and every key
// in each one.
void TestConfig::okWritesEveryKeyInOrder() {
    tyColors colors = DefaultColors();
    const tyColums columns = editedColumns();
    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) { d->BitBtn1->click(); }));

    QString error;
    const QList<IniSection> sections = ReadIniWithConfigParser(m_path, &error);
    QVERIFY2(!sections.isEmpty(), qPrintable(error));
    // The file holds seven label sections, then Colors, then twelve column sections, twenty in
    // all.
    QCOMPARE(sections.size(), 7 + 1 + 12);
    for (int id = 0; id < 7; ++id) {
        QCOMPARE(sections[id].name, kIds[id]);
        QCOMPARE(sections[id].keys.size(), 8);
        for (int lang = 0; lang < 8; ++lang) {
            QCOMPARE(sections[id].keys[lang].first, kLanguages[lang]);
            QCOMPARE(sections[id].keys[lang].second, BuiltinLabel(id, lang));
        }
    }
    const IniSection& c = sections[7];
    QCOMPARE(c.name, QStringLiteral("Colors"));
    const tyColors d = DefaultColors();
    // Colours are written as decimal TColor numbers, in the order S, I, W, E, A, each with F
    // before B. 16777215 is 0xFFFFFF, white, and 0 is black.
    const QList<QPair<QString, QString>> colorKeys{{"SF", "16777215"},
                                                   {"SB", QString::number(d.S.B)},
                                                   {"IF", "16777215"},
                                                   {"IB", QString::number(d.I.B)},
                                                   {"WF", "0"},
                                                   {"WB", QString::number(d.W.B)},
                                                   {"EF", QString::number(d.E.F)},
                                                   {"EB", "16777215"},
                                                   {"AF", "16777215"},
                                                   {"AB", QString::number(d.A.B)}};
    QCOMPARE(c.keys, colorKeys);
    // 6918445 is 0x69912D. With red in the low byte this gives red 45, green 145 and blue 105,
    // palette slot M.
    QCOMPARE(c.keys[1].second, QStringLiteral("6918445")); // PaletteGreen as the file holds it
    for (int i = 0; i < 12; ++i) {
        const IniSection& s = sections[8 + i];
        QCOMPARE(s.name, QStringLiteral("Column%1").arg(i, 2, 10, QLatin1Char('0')));
        const QList<QPair<QString, QString>> keys{{"Title", columns[i].Title},
                                                  {"FieldDescr", columns[i].FieldDescr},
                                                  {"Hidden", columns[i].Hidden ? "1" : "0"},
                                                  {"Alignement", AlignmentName(columns[i].HAlign)}};
        QCOMPARE(s.keys, keys);
    }

    // The main window's own reads find the same.
    tyColums back(ColumnCount);
    // Reading back goes through the same calls as the main window's start, with the file path and
    // true, so file and reader agree.
    SetDefaultFieldDescr(back);
    InitColumns(m_path, back, true);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(back[i].Title, columns[i].Title);
        QCOMPARE(back[i].FieldDescr, columns[i].FieldDescr);
        QCOMPARE(back[i].Hidden, columns[i].Hidden);
        QCOMPARE(back[i].HAlign, columns[i].HAlign);
    }
    tyColors readColors;
    LoadColors(m_path, readColors);
    QCOMPARE(readColors, DefaultColors());
    // ShowConfig also updates the caller's colours on OK. Nothing was edited here, so they must
    // still be the defaults.
    QCOMPARE(colors, DefaultColors());
}

void TestConfig::okWritesEdits() {
    tyColors colors = DefaultColors();
    const tyColums columns = defaultColumns();
    const tyColums before = columns;
    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) {
        d->asgConst->SetCells(1, 4, QString());                    // English object emptied
        d->asgConst->SetCells(3, 2, QStringLiteral("  Nummer  ")); // German log number
        // Grid row 10 is Column09, because grid rows start at 1 below the header. The file check
        // below expects Hidden=1 under [Column09].
        d->asgColumns->SetCheckBoxState(3, 10, true);              // message text hidden
        d->asgColumns->SetCells(1, 1, QString());                  // empty title
        d->asgColumns->SetCells(4, 2, QStringLiteral("Right"));
        TConfigColorsPage::SetSampleColor(d->tshCouleurs->pnlSampleW, 0x123456);
        TConfigColorsPage::SetSampleFontColor(d->tshCouleurs->pnlSampleA, 0x0000FF);
        d->BitBtn1->click();
    }));
    // The table is passed as const. The edits reach only the file, and the caller's columns keep
    // their values.
    QCOMPARE(columns.size(), before.size());
    QVERIFY(sameColumns(columns, before));

    // Every field starts as "x". An emptied value must be read back as empty rather than leaving
    // the "x" in place.
    TLabels labels{"x", "x", "x", "x", "x"};
    LoadLabels(m_path, "English", labels);
    QCOMPARE(labels.Object, QString());
    QCOMPARE(labels.LogNumber, QStringLiteral("Log number"));
    LoadLabels(m_path, "German", labels);
    // The padded "  Nummer  " edit is read back as "Nummer", without its spaces.
    QCOMPARE(labels.LogNumber, QStringLiteral("Nummer"));
    QVERIFY(readAll(m_path).contains("[Column09]\nTitle=Message Text\nFieldDescr=MessageText\n"
                                     "Hidden=1\nAlignement=Left\n"));
    QVERIFY(readAll(m_path).contains("[Column00]\nTitle=\n"));
    QVERIFY(readAll(m_path).contains("[Column01]\nTitle=External ID\nFieldDescr=ExternalID\n"
                                     "Hidden=0\nAlignement=Right\n"));

    tyColors expected = DefaultColors();
    expected.W.B = 0x123456;
    expected.A.F = 0x0000FF;
    // Colour edits made on the page's samples reach both the caller's tyColors and the file.
    QCOMPARE(colors, expected);
    tyColors readColors;
    LoadColors(m_path, readColors);
    QCOMPARE(readColors, expected);
}

// A file edited by hand may hold lines that are not UTF-8: an OK that changes nothing leaves
// every byte as it was, and an edit rewrites its own line only.
void TestConfig::okKeepsLinesItDoesNotChange() {
    tyColors colors = DefaultColors();
    QVERIFY(
        runConfig(defaultColumns(), colors, m_path, [](TfrmConfig* d) { d->BitBtn1->click(); }));
    // A Latin-1 comment line is prepended, where 0xE9 is "é" as a single byte and so not valid
    // UTF-8.
    QByteArray file = "; r\xE9glages\n" + readAll(m_path);
    QVERIFY(file.contains("French=Num\xC3\xA9ro de journal\n"));
    // The French UTF-8 "é" (C3 A9) becomes the single byte E9. The dialog must still show "Numéro
    // de journal".
    file.replace("French=Num\xC3\xA9ro de journal\n", "French=Num\xE9ro de journal\n");
    QVERIFY(file.contains("[Column11]\nTitle=No.\n"));
    // The lone byte 0xBA is read as "º" (U+00BA), as the check on columns[11] below shows.
    file.replace("[Column11]\nTitle=No.\n", "[Column11]\nTitle=N\xBA\n");
    writeFile(m_path, file);

    // As at the main window's start: its column table and colours come from the file.
    tyColums columns(ColumnCount);
    SetDefaultFieldDescr(columns);
    InitColumns(m_path, columns, true);
    QCOMPARE(columns[11].Title, QStringLiteral("N\u00BA"));
    LoadColors(m_path, colors);
    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) {
        QCOMPARE(d->asgConst->Cells(2, 2), QStringLiteral("Numéro de journal"));
        QCOMPARE(d->asgConst->Cells(5, 1), BuiltinLabel(ID_HEADER, 4));
        QCOMPARE(d->asgConst->Cells(8, 1), BuiltinLabel(ID_HEADER, 7));
        d->BitBtn1->click();
    }));
    // Opening and confirming with no edits leaves the file byte for byte as written, including the
    // non-UTF-8 lines and the comment.
    QCOMPARE(readAll(m_path), file);

    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) {
        d->asgConst->SetCells(5, 1, QStringLiteral("Dzienniki"));
        d->BitBtn1->click();
    }));
    // Only the Polish line of ID_HEADER may change. Every other byte, the Latin-1 ones included,
    // must stay as it was.
    const QByteArray polish = "Polish=" + BuiltinLabel(ID_HEADER, 4).toUtf8() + "\n";
    QVERIFY(file.contains(polish));
    QCOMPARE(readAll(m_path), QByteArray(file).replace(polish, "Polish=Dzienniki\n"));
}

void TestConfig::resetThenOk() {
    tyColors colors = DefaultColors();
    const tyColums columns = editedColumns();
    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) {
        // Every label cell gets a value of its own. For example, column 2, row 3 becomes "edit 2
        // 3", so the check after OK can tell which cells Reset touched.
        for (int c = 1; c <= 8; ++c) {
            for (int r = 1; r <= 7; ++r)
                d->asgConst->SetCells(c, r, QStringLiteral("edit %1 %2").arg(c).arg(r));
        }
        d->asgColumns->SetCells(2, 3, QStringLiteral("EditedField"));
        d->asgColumns->SetCells(1, 3, QStringLiteral("Edited title"));
        d->asgColumns->SetCheckBoxState(3, 4, true);
        TConfigColorsPage::SetSampleColor(d->tshCouleurs->pnlSampleS, 0x010203);
        // Reset comes after edits on all three pages. The checks that follow show what it restores
        // and what it leaves.
        d->bbtReset->click();

        // The Columns page at once, before OK.
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(d->asgColumns->Cells(1, i + 1), DefaultColumnTitle(i));
            // Field names go back to those of the table the dialog was given ("Field2" replaces
            // "EditedField" in row 3), not to the built-in ones. Titles, Hidden and alignment
            // return to the built-in values.
            QCOMPARE(d->asgColumns->Cells(2, i + 1), QStringLiteral("Field%1").arg(i));
            QVERIFY(!d->asgColumns->GetCheckBoxState(3, i + 1));
            QCOMPARE(d->asgColumns->Cells(4, i + 1), AlignmentName(DefaultColumnAlignment(i)));
        }
        // The colour page is not Reset's business.
        QCOMPARE(TConfigColorsPage::SampleColor(d->tshCouleurs->pnlSampleS), 0x010203);
        d->BitBtn1->click();
    }));

    const TConfigLabels labels = ReadConfigLabels(m_path);
    for (int lang = 0; lang < 8; ++lang) {
        for (int id = 0; id < 7; ++id) {
            // Reset brings back only the first six English labels. For example, lang 0, id 6 stays
            // "edit 1 7" and lang 1, id 0 stays "edit 2 1".
            const QString expected = lang == 0 && id < 6
                                         ? BuiltinLabel(id, 0)
                                         : QStringLiteral("edit %1 %2").arg(lang + 1).arg(id + 1);
            QCOMPARE(labels[lang][id], expected);
        }
    }
    const QByteArray file = readAll(m_path);
    const QStringList align{"Center", "Left",  "Left",   "Left", "Center", "Center",
                            "Left",   "Right", "Center", "Left", "Left",   "Center"};
    for (int i = 0; i < 12; ++i) {
        const QString section = QStringLiteral("[Column%1]\nTitle=%2\nFieldDescr=Field%3\n"
                                               "Hidden=0\nAlignement=%4\n")
                                    .arg(i, 2, 10, QLatin1Char('0'))
                                    .arg(DefaultColumnTitle(i))
                                    .arg(i)
                                    .arg(align[i]);
        QVERIFY2(file.contains(section.toUtf8()), qPrintable(section));
    }
    // The colour set before Reset survives it and reaches the caller on OK.
    QCOMPARE(colors.S.B, 0x010203);
}

void TestConfig::cancelChangesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Annuler") << "button";
    QTest::newRow("Esc") << "escape";
    QTest::newRow("close box") << "close";
}

void TestConfig::cancelChangesNothing() {
    QFETCH(QString, how);
    // The file starts with a comment line, so the byte comparison below catches any rewrite, not
    // only changed values.
    const QByteArray original = "; mine\n[ID_HEADER]\nEnglish=Mine\n[Colors]\nSB=255\n";
    writeFile(m_path, original);
    const tyColums columns = editedColumns();
    tyColors colors = DefaultColors();
    // Edits on every page, and a Reset, come before each way of closing without OK.
    QVERIFY(runConfig(columns, colors, m_path, [&](TfrmConfig* d) {
        QCOMPARE(d->asgConst->Cells(1, 1), QStringLiteral("Mine"));
        d->asgConst->SetCells(1, 1, QStringLiteral("changed"));
        d->asgColumns->SetCheckBoxState(3, 1, true);
        d->bbtReset->click();
        TConfigColorsPage::SetSampleColor(d->tshCouleurs->pnlSampleE, 0x00FF00);
        if (how == "button")
            d->bbtCancel->click();
        else if (how == "escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
        QVERIFY(!d->isVisible());
    }));
    QCOMPARE(readAll(m_path), original);
    QCOMPARE(colors, DefaultColors());
    // editedColumns() builds the same table each time, so a change to the caller's table would
    // show here.
    QVERIFY(sameColumns(columns, editedColumns()));
    // The next opening shows the old colours again.
    QVERIFY(runConfig(columns, colors, m_path, [](TfrmConfig* d) {
        QCOMPARE(d->tshCouleurs->SampleColors(), DefaultColors());
        QCOMPARE(d->asgConst->Cells(1, 1), QStringLiteral("Mine"));
    }));
}

void TestConfig::samplesShowTheColours() {
    TConfigColorsPage page;
    page.ShowColors(DefaultColors());
    struct Expect {
        QLabel* sample;
        const char* letter;
        TColor font, back;
    };
    // Each sample carries its pair's letter, with the pair's font colour on its background colour.
    // E is the only one with a white background.
    const Expect rows[] = {{page.pnlSampleS, "S", clWhite, PaletteGreen},
                           {page.pnlSampleI, "I", clWhite, PaletteBlue},
                           {page.pnlSampleW, "W", clBlack, PaletteYellow},
                           {page.pnlSampleE, "E", PaletteRed, clWhite},
                           {page.pnlSampleA, "A", clWhite, PaletteRed}};
    for (const Expect& e : rows) {
        QCOMPARE(e.sample->text(), QString::fromLatin1(e.letter));
        QVERIFY(e.sample->font().bold());
        QCOMPARE(TConfigColorsPage::SampleFontColor(e.sample), e.font);
        QCOMPARE(TConfigColorsPage::SampleColor(e.sample), e.back);
    }
    QCOMPARE(page.SampleColors(), DefaultColors());
    // Only two captions exist. The accessible names add the pair, as "Font color of W" in
    // keyboardReturnPressesFocusedButton_data.
    for (QPushButton* b : page.findChildren<QPushButton*>())
        QVERIFY(b->text() == "Font color" || b->text() == "Background color");
}

void TestConfig::customColourLines_data() {
    // A line is "Color", one capital slot letter from A to P, "=", and exactly six hex digits.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("color");
    // Slot F is index 5, and 965826 read as hex is PaletteBlue's TColor value.
    QTest::newRow("palette F, blue first") << "ColorF=965826" << true << 5 << int(PaletteBlue);
    QTest::newRow("small hex digits") << "ColorP=aacd8c" << true << 15 << 0xAACD8C;
    QTest::newRow("slot beyond P") << "ColorQ=000000" << false << 0 << 0;
    QTest::newRow("small slot letter") << "Colora=000000" << false << 0 << 0;
    QTest::newRow("no hex") << "ColorA=12345G" << false << 0 << 0;
    QTest::newRow("short") << "ColorA=12345" << false << 0 << 0;
    QTest::newRow("other name") << "Colour=123456" << false << 0 << 0;
}

void TestConfig::customColourLines() {
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(int, slot);
    QFETCH(int, color);
    // Out-of-range starting values show whether ParseSlotLine set anything on success.
    int gotSlot = -1;
    TColor gotColor = -1;
    QCOMPARE(TColorDialog::ParseSlotLine(line, gotSlot, gotColor), valid);
    if (!valid)
        return;
    QCOMPARE(gotSlot, slot);
    QCOMPARE(gotColor, color);
    // SlotLine writes hex in capitals. For example, "ColorP=aacd8c" upper-cases to
    // "COLORP=AACD8C", and the replace gives back "ColorP=AACD8C".
    QCOMPARE(TColorDialog::SlotLine(slot, color), line.toUpper().replace("COLOR", "Color"));
}

void TestConfig::eachButtonChangesItsOwnColour_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tag");
    // Font buttons get tags (i + 1) * 10, from 10 for S to 50 for A, and background buttons get 1
    // to 5. bbtFontW is 30 and bbtBackW is 3.
    const char* letters = "SIWEA";
    for (int i = 0; i < 5; ++i) {
        const QString l(QLatin1Char(letters[i]));
        QTest::addRow("bbtFont%s", qPrintable(l)) << "bbtFont" + l << (i + 1) * 10;
        QTest::addRow("bbtBack%s", qPrintable(l)) << "bbtBack" + l << i + 1;
    }
}

void TestConfig::eachButtonChangesItsOwnColour() {
    QFETCH(QString, button);
    QFETCH(int, tag);
    TConfigColorsPage page;
    page.ShowColors(DefaultColors());
    auto* b = page.findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->property("Tag").toInt(), tag);

    tyColors expected = DefaultColors();
    tyColor* pairs[] = {&expected.S, &expected.I, &expected.W, &expected.E, &expected.A};
    // The pair is the tag divided by ten for font tags, or the tag itself. For example, tag 30
    // gives 3, index 2, W, with the font field. Tag 3 gives W's background.
    tyColor& pair = *pairs[(tag >= 10 ? tag / 10 : tag) - 1];
    // `field` refers into `expected`, so assigning it below updates only the one value this button
    // owns.
    TColor& field = tag >= 10 ? pair.F : pair.B;
    const QColor startOn = ToQColor(field);

    // A cancelled choice changes nothing.
    ChooserSeen cancelled;
    AnswerChooser(&cancelled, QColor());
    b->click();
    QVERIFY(cancelled.shown);
    QVERIFY(cancelled.nonNative);
    // Both openings start on the field's current colour, so a cancel also leaves the chooser's
    // start colour alone.
    QCOMPARE(cancelled.start, startOn);
    QCOMPARE(page.SampleColors(), DefaultColors());

    ChooserSeen confirmed;
    AnswerChooser(&confirmed, QColor(10, 20, 30));
    b->click();
    QVERIFY(confirmed.shown);
    QCOMPARE(confirmed.start, startOn);
    field = FromQColor(QColor(10, 20, 30));
    QCOMPARE(page.SampleColors(), expected);
}

void TestConfig::otherTagChangesNothing() {
    TConfigColorsPage page;
    page.ShowColors(DefaultColors());
    ChooserSeen first;
    AnswerChooser(&first, QColor(50, 60, 70));
    page.bbtBackW->click();
    tyColors expected = DefaultColors();
    expected.W.B = FromQColor(QColor(50, 60, 70));
    QCOMPARE(page.SampleColors(), expected);

    // The tags sit next to the valid ones: 6 and 60 past the five pairs, 15 between two font tags,
    // 0 and -10 below. None of them may change a sample.
    for (int tag : {0, 6, 15, 60, -10}) {
        QPushButton other;
        other.setProperty("Tag", tag);
        ChooserSeen seen;
        AnswerChooser(&seen, QColor(200, 100, 0));
        // The handler is called directly with a button that is not on the page. It identifies the
        // sample from the button's Tag alone.
        page.bbtColorClick(&other);
        QVERIFY(seen.shown);
        // It opens on the colour it showed last: the one confirmed before.
        QCOMPARE(seen.start, QColor(50, 60, 70));
        QCOMPARE(page.SampleColors(), expected);
        // The confirmed colour is what it shows next time.
        ChooserSeen again;
        AnswerChooser(&again, QColor(50, 60, 70));
        page.bbtColorClick(&other);
        // Even for a tag that changes nothing, the confirmed colour becomes the chooser's start
        // colour.
        QCOMPARE(again.start, QColor(200, 100, 0));
    }
}

void TestConfig::paletteAndCustomColours() {
    TConfigColorsPage page;
    page.ShowColors(DefaultColors());
    // The page's own custom list is empty until the chooser first opens.
    QVERIFY(page.ColorDialog.CustomColors.isEmpty());

    // First click: the palette in A to N, O and P empty. The user adds a colour of their own
    // and confirms.
    const QColor mine(11, 22, 33);
    ChooserSeen first;
    AnswerChooser(&first, QColor(1, 1, 1), [&](QColorDialog* d) { addCustomColor(d, mine); });
    page.bbtFontS->click();
    // On first opening, the palette fills the sixteen slots, as paletteColors() lists them.
    QCOMPARE(first.custom, paletteColors());
    // The four named colours are palette entries F, J, L and M.
    QCOMPARE(ToQColor(PaletteBlue), first.custom[5]);
    QCOMPARE(ToQColor(PaletteRed), first.custom[9]);
    QCOMPARE(ToQColor(PaletteYellow), first.custom[11]);
    QCOMPARE(ToQColor(PaletteGreen), first.custom[12]);
    QVERIFY(first.customAtClose.contains(mine));
    // After the confirm, the page keeps all sixteen slots as the chooser left them, the added
    // colour included.
    QCOMPARE(page.ColorDialog.CustomColors.size(), 16);

    // The next click offers the colours as the user left them; a colour added and then
    // cancelled is not kept.
    ChooserSeen second;
    AnswerChooser(&second, QColor(), [&](QColorDialog* d) { addCustomColor(d, QColor(9, 9, 9)); });
    page.bbtBackI->click();
    // The second opening offers exactly what the first left, so the page's list carried over
    // between clicks.
    QCOMPARE(second.custom, first.customAtClose);
    QVERIFY(second.customAtClose.contains(QColor(9, 9, 9)));

    ChooserSeen third;
    AnswerChooser(&third, QColor());
    page.bbtBackI->click();
    // The third opening still matches the first's closing list, so the colour added before the
    // cancel was dropped.
    QCOMPARE(third.custom, first.customAtClose);

    // Nothing of the list reaches Qt's own list or Qt's settings.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(QColorDialog::customColor(i), m_qtCustom[i]);
    // Any stored value under Qt/customColors must equal the snapshot, as a colour number of its
    // own. A key that is absent passes.
    QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    for (int i = 0; i < 16; ++i) {
        const QVariant stored = qt.value(QStringLiteral("Qt/customColors/%1").arg(i));
        QVERIFY(!stored.isValid() || QColor::fromRgb(stored.toUInt()) == m_qtCustom[i]);
    }
}

void TestConfig::everyOpeningStartsWithAnEmptyList() {
    tyColors colors = DefaultColors();
    ChooserSeen first;
    QVERIFY(runConfig(defaultColumns(), colors, m_path, [&](TfrmConfig* d) {
        // The chooser is answered inside the dialog, with a custom colour added before the
        // confirm.
        AnswerChooser(&first, QColor(1, 2, 3),
                      [](QColorDialog* c) { addCustomColor(c, QColor(77, 77, 77)); });
        d->tshCouleurs->bbtBackE->click();
        // Within one opening of the dialog, the page holds the sixteen slots after the confirmed
        // choice.
        QCOMPARE(d->tshCouleurs->ColorDialog.CustomColors.size(), 16);
        d->BitBtn1->click();
    }));
    QVERIFY(first.shown);
    QCOMPARE(colors.E.B, FromQColor(QColor(1, 2, 3)));

    ChooserSeen second;
    QVERIFY(runConfig(defaultColumns(), colors, m_path, [&](TfrmConfig* d) {
        // A new dialog comes with a new page, so its list is empty even though the last dialog
        // confirmed a colour.
        QVERIFY(d->tshCouleurs->ColorDialog.CustomColors.isEmpty());
        QCOMPARE(TConfigColorsPage::SampleColor(d->tshCouleurs->pnlSampleE),
                 FromQColor(QColor(1, 2, 3)));
        AnswerChooser(&second, QColor());
        d->tshCouleurs->bbtFontA->click();
    }));
    // The chooser on this second dialog shows the palette again, without the grey added in the
    // first.
    QCOMPARE(second.custom, paletteColors());
}

void TestConfig::failedSaveChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each row gives the kind of failure and the reason text the error message must end with.
    QTest::newRow("read-only file") << "file"
                                    << "Permission denied";
    QTest::newRow("read-only folder and file") << "folder"
                                               << "Permission denied";
    QTest::newRow("missing folder") << "missing"
                                    << "No such file or directory";
}

void TestConfig::failedSaveChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QByteArray original = "[ID_HEADER]\nEnglish=Mine\n[Colors]\nSB=255\n";
    QString path = m_path;
    if (kind == "missing") {
        // A file inside a folder that does not exist, so the save cannot create it.
        path = m_dir->filePath("absent/vantreel.ini");
    } else {
        writeFile(m_path, original);
        // The file is left readable by its owner only.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
        if (kind == "folder")
            QVERIFY(QFile::setPermissions(m_dir->path(),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    vt_test::Unprivileged as({m_dir->path()});
    // The test needs as.Active(). Otherwise it is skipped with the reason as.Why() gives.
    if (!as.Active())
        QSKIP(qPrintable(as.Why()));

    tyColors colors = DefaultColors();
    const tyColums columns = defaultColumns();
    QString error;
    QVERIFY(runConfig(
        columns, colors, path,
        [](TfrmConfig* d) {
            TConfigColorsPage::SetSampleColor(d->tshCouleurs->pnlSampleS, 0x0000FF);
            d->asgConst->SetCells(1, 1, QStringLiteral("changed"));
            d->BitBtn1->click();
        },
        &error));
    as.Restore();
    // Write access is given back to the folder, so QTemporaryDir can remove it after the test.
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner));
    // The message joins the path and the reason. For example: "Unable to write to <path>.
    // Permission denied".
    QCOMPARE(error, QStringLiteral("Unable to write to %1. %2").arg(path, reason));
    // A failed save must not pass the edited colour on to the caller.
    QCOMPARE(colors, DefaultColors());
    if (kind != "missing") {
        QCOMPARE(readAll(m_path), original);
        // Exactly one file, hidden ones counted, so the failed save left no other file in the
        // folder.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

void TestConfig::keyboardReachesPagesAndGrids() {
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTabBar* tabs = d.PageControl->tabBar();
    tabs->setFocus();
    // Each check starts from the tab bar. The Tab that follows then shows where the page's first
    // stop is.
    QCOMPARE(QApplication::focusWidget(), tabs);
    typeKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.asgConst);
    // Tab leaves the grid: it is no keyboard trap.
    typeKey(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != d.asgConst);

    tabs->setFocus();
    // Right on the tab bar moves to the next page. The Tab after it checks that page's first stop.
    typeKey(Qt::Key_Right);
    QCOMPARE(d.PageControl->currentWidget(), d.tshColumns);
    typeKey(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.asgColumns);

    tabs->setFocus();
    typeKey(Qt::Key_Right);
    QCOMPARE(d.PageControl->currentWidget(), static_cast<QWidget*>(d.tshCouleurs));
    typeKey(Qt::Key_Tab);
    // On the colour page, the first Tab stop is the S font button.
    QCOMPARE(QApplication::focusWidget(), d.tshCouleurs->bbtFontS);
}

void TestConfig::keyboardEditsLabelCell() {
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.asgConst->setFocus();
    // View coordinates leave out the header row and column. The cell (0, 0) here is Cells(1, 1),
    // and two Downs and a Right reach Cells(2, 3).
    d.asgConst->setCurrentCell(0, 0);
    // French (column 2), ID_EXTERNAL_ID (row 3).
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    // The first typed character opens an editor in the current cell. The check below shows that it
    // then has the focus.
    typeText(QStringLiteral("Réf. ext."));
    QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    // The editor is named by its column, as a screen reader announces it.
    QCOMPARE(
        QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name),
        QStringLiteral("French"));
    typeKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(d.asgConst->Cells(2, 3), QStringLiteral("Réf. ext."));
    QVERIFY(d.isVisible()); // Enter in the editor keeps the text, it does not close the dialog

    // F2 edits the text in place; emptying a cell is an edit like any other.
    typeKey(Qt::Key_Up);
    // Up moves to the French log number cell, Cells(2, 2). F2 opens it for editing with its text
    // kept, so Ctrl+A and Delete clear it.
    typeKey(Qt::Key_F2);
    typeKey(Qt::Key_A, Qt::ControlModifier);
    typeKey(Qt::Key_Delete);
    typeKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(d.asgConst->Cells(2, 2), QString());
    // Values().Labels is indexed by language, then by id, so index 1 is French, the grid's column
    // 2.
    QCOMPARE(d.Values().Labels[1][ID_LOG_NUMBER], QString());
    QCOMPARE(d.Values().Labels[1][ID_EXTERNAL_ID], QStringLiteral("Réf. ext."));

    // An edit still open when OK is pressed is kept.
    typeText(QStringLiteral("open"));
    d.BitBtn1->click();
    QCOMPARE(d.asgConst->Cells(2, 2), QStringLiteral("open"));
}

void TestConfig::keyboardTicksHidden() {
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.PageControl->setCurrentWidget(d.tshColumns);
    d.asgColumns->setFocus();
    // View cell (0, 0) is Cells(1, 1). Two Rights reach the Hidden column, and Down reaches the
    // row of Column01.
    d.asgColumns->setCurrentCell(0, 0);
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Right);
    typeKey(Qt::Key_Down);
    QCOMPARE(d.asgColumns->currentColumn(), 2); // Hidden, row of column 01
    // A screen reader finds the cell as a check box named by its column, not ticked.
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(d.asgColumns)->tableInterface();
    QVERIFY(table);
    // The accessible table uses the same view coordinates: row 1, column 2 is Cells(3, 2).
    QAccessibleInterface* cell = table->cellAt(1, 2);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Hidden"));
    QVERIFY(cell->state().checkable);
    QVERIFY(!cell->state().checked);
    // Space toggles only the current cell. The row above stays unticked.
    typeKey(Qt::Key_Space);
    QVERIFY(d.asgColumns->GetCheckBoxState(3, 2));
    QVERIFY(!d.asgColumns->GetCheckBoxState(3, 1));
    // Values().Columns is indexed from 0, so index 1 is Column01, grid row 2.
    QCOMPARE(d.Values().Columns[1].Hidden, true);
    QVERIFY(table->cellAt(1, 2)->state().checked);
    // A text cell is still named by its text.
    QCOMPARE(table->cellAt(1, 0)->text(QAccessible::Name), QStringLiteral("External ID"));
    typeKey(Qt::Key_Space);
    QVERIFY(!d.asgColumns->GetCheckBoxState(3, 2));
}

void TestConfig::keyboardChoosesAlignment() {
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.PageControl->setCurrentWidget(d.tshColumns);
    d.asgColumns->setFocus();
    d.asgColumns->setCurrentCell(1, 0); // External ID, Title
    // End moves to the last view column, 3, which is Cells column 4.
    typeKey(Qt::Key_End);               // last column: Alignement
    QCOMPARE(d.asgColumns->currentColumn(), 3);
    QCOMPARE(d.asgColumns->Cells(4, 2), QStringLiteral("Left"));
    typeKey(Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(combo);
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QStringLiteral("Left"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Right"));
    QCOMPARE(combo->itemText(2), QStringLiteral("Center"));
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->accessibleName(), QStringLiteral("Alignement"));
    QCOMPARE(combo->currentText(), QStringLiteral("Left"));
    // From Left, the first Down gives Right and the second gives Center, in ComboStrings' order.
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(d.asgColumns->Cells(4, 2), QStringLiteral("Center"));
    QCOMPARE(d.Values().Columns[1].Alignement, QStringLiteral("Center"));

    // The title next to it takes plain text.
    typeKey(Qt::Key_Home);
    typeText(QStringLiteral("Ext"));
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Title"));
    typeKey(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(d.asgColumns->Cells(1, 2), QStringLiteral("Ext"));
}

void TestConfig::keyboardOpensColourChooser() {
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.PageControl->setCurrentWidget(d.tshCouleurs);
    // Space presses the button that has the focus and opens the chooser for A's background.
    d.tshCouleurs->bbtBackA->setFocus();
    ChooserSeen seen;
    AnswerChooser(&seen, QColor(0, 128, 0));
    typeKey(Qt::Key_Space);
    QVERIFY(seen.shown);
    QCOMPARE(TConfigColorsPage::SampleColor(d.tshCouleurs->pnlSampleA),
             FromQColor(QColor(0, 128, 0)));
}

void TestConfig::keyboardReturnPressesFocusedButton_data() {
    // A name starting with "asg" is looked up as a component name. Any other is looked up as an
    // accessible name.
    QTest::addColumn<QString>("control"); // accessible name, or the grid's component name
    QTest::addColumn<int>("result");      // how the dialog closed; -1: it stays open
    QTest::newRow("Font color of W") << "Font color of W" << -1;
    QTest::newRow("Background color of A") << "Background color of A" << -1;
    QTest::newRow("Reset") << "Reset" << -1;
    QTest::newRow("Annuler") << "Annuler" << int(QDialog::Rejected);
    QTest::newRow("OK") << "OK" << int(QDialog::Accepted);
    QTest::newRow("label grid: OK is the default") << "asgConst" << int(QDialog::Accepted);
}

// Enter presses the button that has the focus, as on every desktop; elsewhere it presses OK.
void TestConfig::keyboardReturnPressesFocusedButton() {
    QFETCH(QString, control);
    QFETCH(int, result);
    ShownDialog s(m_path);
    TfrmConfig& d = s.dialog;
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QWidget* target =
        control.startsWith("asg") ? d.findChild<QWidget*>(control) : byAccessibleName(&d, control);
    QVERIFY(target);
    // The page that holds the target is made current, because a widget on a hidden page cannot
    // take the focus.
    for (int p = 0; p < d.PageControl->count(); ++p) {
        if (d.PageControl->widget(p)->isAncestorOf(target))
            d.PageControl->setCurrentIndex(p);
    }
    // The English log number is changed first, so a Reset shows up as the cell going back to "Log
    // number".
    d.asgConst->SetCells(1, 2, QStringLiteral("edited"));
    const bool colour = control.startsWith("Font") || control.startsWith("Background");
    ChooserSeen seen;
    if (colour)
        AnswerChooser(&seen, QColor(1, 2, 3));
    // -1 is not a result QDialog sets itself. A dialog left open keeps it, while accept gives
    // Accepted and reject gives Rejected.
    d.setResult(-1);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // The key goes to the focused target. On the grid, Return reaches OK, the default button.
    typeKey(Qt::Key_Return);
    QCoreApplication::processEvents();

    QCOMPARE(seen.shown, colour);
    if (colour)
        QVERIFY(d.tshCouleurs->SampleColors() != DefaultColors());
    if (control == "Reset")
        QCOMPARE(d.asgConst->Cells(1, 2), QStringLiteral("Log number"));
    QCOMPARE(d.result(), result);
    // The dialog is visible exactly when it stayed open, that is, when the result is still -1.
    QCOMPARE(d.isVisible(), result == -1);
}

// QTEST_MAIN creates the QApplication that the widgets, focus handling and accessibility queries
// need, then runs the slots.
QTEST_MAIN(TestConfig)
#include "tst_config.moc"
