// The main window's Columns command: the column manager on the loaded grid and the window's
// column table, its OK brought into the grid, and its Reset through the window's own
// column-table operation, all without touching the settings file.

#include "platform/widgets/TAdvStringGrid.h"
#include "settings/logic/ColumnList.h"
#include "settings/support_script.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uMain.h"

#include "shared/support_files.h"
#include "shared/support_widgets.h"

#include <QAbstractButton>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace {

using vt_test::child;
using vt_test::click;
using vt_test::readAll;

const QString kSample = QStringLiteral(VT_SOURCE_DIR "/samples/english.txt");

void setTick(const QWidget* dialog, int row, bool ticked) {
    child<QListWidget>(dialog, "chklbxColumns")
        ->item(row)
        ->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

class TestColumnsCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    }

    void init() { QFile::remove(DefaultSettingsFilePath()); }

    void okHidesRetitlesAndRealigns() {
        TfrmMain w;
        // Closed before it is destroyed, as when the program ends: the grid still asks the
        // window for cell looks while it hides.
        const auto closeFirst = qScopeGuard([&w] { w.close(); });
        w.show();
        QVERIFY(!w.bbtColumns->isEnabled());
        w.OpenFile(kSample);
        QVERIFY(w.Grid()->Grid().RowCount() >= 2);
        QVERIFY(w.bbtColumns->isEnabled());
        const tyColums before = w.Columns();
        StringGrid& grid = w.Grid()->Grid();
        // Without a settings file every column starts left-aligned.
        QCOMPARE(grid.CellAlignment(0, 1), taLeftJustify);

        QStringList shown;
        QList<bool> ticks;
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [&](QWidget* dialog) {
                    auto* list = child<QListWidget>(dialog, "chklbxColumns");
                    for (int i = 0; i < list->count(); ++i) {
                        shown << list->item(i)->text();
                        ticks << (list->item(i)->checkState() == Qt::Checked);
                    }
                    setTick(dialog, 3, false);
                    setTick(dialog, 6, false);
                    list->setCurrentRow(0);
                    click(dialog, "bbtEdit");
                })
            .on(QStringLiteral("frmColumn"),
                [](QWidget* dialog) {
                    child<QToolButton>(dialog, "sbtCentre")->click();
                    click(dialog, "bbtOk");
                })
            .on(QStringLiteral("frmManageColumns"), [](QWidget* dialog) {
                setTick(dialog, 10, false);
                click(dialog, "bbtOk");
            });
        w.bbtColumns->click();
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));

        QCOMPARE(shown, ColumnItemTexts(before));
        QCOMPARE(ticks, QList<bool>(ColumnCount, true));
        for (int c = 0; c < ColumnCount; ++c) {
            const bool hidden = c == 3 || c == 6 || c == 10;
            QCOMPARE(w.Columns()[c].Hidden, hidden);
            QCOMPARE(grid.IsHiddenColumn(c), hidden);
            QCOMPARE(w.Grid()->isColumnHidden(c), hidden);
            QCOMPARE(grid.Cells(c, 0), before[c].Title);
            // What the last load measured stays with the table.
            QCOMPARE(w.Columns()[c].TextMaxtWidth, before[c].TextMaxtWidth);
        }
        // The grid asks the window's table for the alignment while it paints.
        QCOMPARE(w.Columns()[0].HAlign, taCenter);
        QCOMPARE(grid.CellAlignment(0, 1), taCenter);
        // The manager writes no settings.
        QVERIFY(!QFile::exists(w.FFicherINI));
    }

    void resetGivesBuiltInsNotTheSettingsFile() {
        const QByteArray ini = "[Column00]\nTitle=Nr\nAlignement=Left\n[Column03]\nHidden=1\n"
                               "[Column09]\nFieldDescr=Txt\n";
        {
            QFile f(DefaultSettingsFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        TfrmMain w;
        // Closed before it is destroyed, as when the program ends: the grid still asks the
        // window for cell looks while it hides.
        const auto closeFirst = qScopeGuard([&w] { w.close(); });
        w.show();
        w.OpenFile(kSample);
        StringGrid& grid = w.Grid()->Grid();
        QCOMPARE(grid.Cells(0, 0), QStringLiteral("Nr"));
        QVERIFY(grid.IsHiddenColumn(3));

        QString question;
        ModalScript script;
        script
            .on(QStringLiteral("frmManageColumns"),
                [](QWidget* dialog) { click(dialog, "bbtReset"); })
            .on(QStringLiteral("ResetQuestion"),
                [&](QWidget* w) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    QVERIFY(box);
                    question = box->text();
                    box->button(QMessageBox::Yes)->click();
                })
            .on(QStringLiteral("frmManageColumns"),
                [](QWidget* dialog) { click(dialog, "bbtOk"); });
        w.bbtColumns->click();
        QVERIFY2(script.finished(), qPrintable(script.stuckAt()));
        QCOMPARE(question, QStringLiteral("Reset to default values ?"));

        for (int c = 0; c < ColumnCount; ++c) {
            QCOMPARE(w.Columns()[c].Title, DefaultColumnTitle(c));
            QCOMPARE(w.Columns()[c].HAlign, DefaultColumnAlignment(c));
            QVERIFY(!w.Columns()[c].Hidden);
            QVERIFY(!grid.IsHiddenColumn(c));
            QCOMPARE(grid.Cells(c, 0), DefaultColumnTitle(c));
        }
        QCOMPARE(w.Columns()[9].FieldDescr, QStringLiteral("Txt"));
        QCOMPARE(readAll(w.FFicherINI), ini);
    }
};

QTEST_MAIN(TestColumnsCommand)
#include "tst_columnscommand.moc"
