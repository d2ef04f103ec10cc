// The main window's Configuration command: the dialog gets the window's column table and
// colours, new colours reach the grid at once and the next start, other settings wait for the
// next start, and a failed save reaches the user and changes nothing.

#include "platform/widgets/TAdvStringGrid.h"
#include "settings/uConfig.h"
#include "settings/uConfigColors.h"
#include "settings/uConfigGrid.h"
#include "shared/support_files.h"
#include "shared/support_filesystem.h"
#include "support_modal.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uMain.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using vt_test::readAll;

// A grid with an S and a W message, as after a load.
void fillTypes(TfrmMain& w) {
    StringGrid& g = w.Grid()->Grid();
    g.SetRowCount(3);
    g.SetFixedRows(1);
    g.SetCells(8, 0, QStringLiteral("T"));
    g.SetCells(8, 1, QStringLiteral("S"));
    g.SetCells(8, 2, QStringLiteral("W"));
}

// Answers the configuration dialog: new S background and W font colour, a new first title, OK.
void changeAndConfirm(bool* seen, tyColums* shownColumns) {
    WhenModal([=](QWidget* w) {
        auto* d = qobject_cast<TfrmConfig*>(w);
        if (!d)
            return false;
        *seen = true;
        if (shownColumns)
            *shownColumns = d->FLocColumns;
        TConfigColorsPage::SetSampleColor(d->tshCouleurs->pnlSampleS, 0x00112233);
        TConfigColorsPage::SetSampleFontColor(d->tshCouleurs->pnlSampleW, 0x00445566);
        d->asgColumns->SetCells(1, 1, QStringLiteral("Log"));
        d->asgColumns->SetCheckBoxState(3, 3, true);
        d->BitBtn1->click();
        return true;
    });
}

} // namespace

class TestConfigCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    }
    void init() { QFile::remove(DefaultSettingsFilePath()); }
    void cleanup() {
        StopModalPollers();
        QFile::remove(DefaultSettingsFilePath());
    }

    void okColoursReachTheGridAtOnce() {
        TfrmMain w;
        w.show();
        fillTypes(w);
        w.Columns()[2].Title = QStringLiteral("Changed by the column manager");
        const tyColums before = w.Columns();
        StringGrid& g = w.Grid()->Grid();
        QCOMPARE(g.CellLook(8, 1).Brush, DefaultColors().S.B);

        bool seen = false;
        tyColums shown;
        changeAndConfirm(&seen, &shown);
        w.bbtConfig->click();
        QVERIFY(seen);
        // The dialog worked on the window's own table, as the column manager left it.
        QCOMPARE(shown[2].Title, QStringLiteral("Changed by the column manager"));

        tyColors expected = DefaultColors();
        expected.S.B = 0x00112233;
        expected.W.F = 0x00445566;
        QCOMPARE(w.FColors, expected);
        QCOMPARE(g.CellLook(8, 1).Brush, 0x00112233);
        QCOMPARE(g.CellLook(8, 2).Font, 0x00445566);
        // Column settings wait for the next start.
        QCOMPARE(w.Columns()[0].Title, before[0].Title);
        QCOMPARE(w.Columns()[2].Hidden, false);
        QCOMPARE(w.Columns()[2].Title, QStringLiteral("Changed by the column manager"));

        // The next start reads everything back.
        TfrmMain next;
        QCOMPARE(next.FColors, expected);
        QCOMPARE(next.Columns()[0].Title, QStringLiteral("Log"));
        QCOMPARE(next.Columns()[2].Title, QStringLiteral("Changed by the column manager"));
        QCOMPARE(next.Columns()[2].Hidden, true);
    }

    void failedSaveReachesTheUserAndChangesNothing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("vantreel.ini"));
        const QByteArray original = "[Colors]\nSB=255\n";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));

        TfrmMain w;
        w.FFicherINI = path;
        w.FColors = DefaultColors();
        w.show();
        fillTypes(w);
        const tyColums before = w.Columns();

        vt_test::Unprivileged as({dir.path()});
        if (!as.Active())
            QSKIP(qPrintable(as.Why()));
        bool seen = false;
        changeAndConfirm(&seen, nullptr);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        CloseMessageBox(&text, &icon);
        w.bbtConfig->click();
        as.Restore();

        QVERIFY(seen);
        QCOMPARE(text, QStringLiteral("Unable to write to %1. Permission denied").arg(path));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(w.FColors, DefaultColors());
        QCOMPARE(w.Grid()->Grid().CellLook(8, 1).Brush, DefaultColors().S.B);
        QCOMPARE(w.Columns()[0].Title, before[0].Title);
        QCOMPARE(readAll(path), original);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(TestConfigCommand)
#include "tst_configcommand.moc"
