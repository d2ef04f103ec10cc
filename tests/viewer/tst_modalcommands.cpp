// The main window's commands while one of its modal dialogs is open. Mouse and keyboard cannot
// reach the window then, but an assistive tool's Press action can: each press must reach its
// button and do nothing (no second dialog, no find dialog, no new file, no closed window, the
// column table as it was).

#include "platform/gridtools/TAdvGridFindDialog.h"
#include "platform/widgets/ErrorHandler.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "settings/support_script.h"
#include "settings/support_tables.h"
#include "viewer/logic/uSettings.h"
#include "viewer/uMain.h"

#include "shared/support_widgets.h"

#include <QAccessible>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using vt_test::click;

const QString kSample = QStringLiteral(VT_SOURCE_DIR "/samples/english.txt");

QList<QPushButton*> commandButtons(const TfrmMain& w) {
    return {w.bbtOpen,        w.bbtColumns, w.bbtConfig, w.bbtExport,
            w.bbtExcelExport, w.bbtFind,    w.bbtAbout,  w.bbtClose};
}

bool press(QPushButton* button) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    if (!iface || !iface->actionInterface())
        return false;
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

void dismiss(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

} // namespace

class TestModalCommands : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Presses every enabled command button behind `dialog`. Any modal window that a press
    // brings up is noted in *opened and dismissed, so a command that wrongly runs ends and the
    // test goes on to fail instead of hanging.
    static void pressAllBehind(TfrmMain& w, QWidget* dialog, QStringList* pressed,
                               QStringList* opened) {
        QTimer watchdog;
        watchdog.setInterval(10);
        QObject::connect(&watchdog, &QTimer::timeout, [dialog, opened] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != dialog && modal->isVisible()) {
                *opened << modal->objectName();
                dismiss(modal);
            }
        });
        watchdog.start();
        for (QPushButton* b : commandButtons(w)) {
            if (!b->isEnabled())
                continue;
            // Connected after the window's own handler, so the spy counts once the command
            // has returned.
            QSignalSpy clicked(b, &QAbstractButton::clicked);
            QVERIFY(press(b));
            QTRY_COMPARE(clicked.count(), 1);
            *pressed << b->objectName();
        }
        QCOMPARE(QApplication::activeModalWidget(), dialog);
    }

private Q_SLOTS:
    void initTestCase() {
        // Test mode also sends the about box's update check to a closed loopback port.
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
        QVERIFY(m_dir.isValid());
    }

    void init() { QFile::remove(DefaultSettingsFilePath()); }

    void commandsDoNothingBehindADialog_data() {
        QTest::addColumn<QString>("opener");  // the command that opens the dialog
        QTest::addColumn<QString>("through"); // a dialog on the way, whose button opens it
        QTest::addColumn<QString>("throughButton");
        QTest::addColumn<QString>("dialog"); // the modal window the commands are pressed behind

        QTest::newRow("file dialog of Open")
            << "bbtOpen" << QString() << QString() << "OpenTextFileDialog";
        QTest::newRow("file dialog of Excel Export")
            << "bbtExcelExport" << QString() << QString() << "SaveDialog";
        QTest::newRow("Manage Columns")
            << "bbtColumns" << QString() << QString() << "frmManageColumns";
        QTest::newRow("message box over Manage Columns") << "bbtColumns"
                                                         << "frmManageColumns"
                                                         << "bbtReset"
                                                         << "ResetQuestion";
        QTest::newRow("Configuration") << "bbtConfig" << QString() << QString() << "frmConfig";
        QTest::newRow("Export") << "bbtExport" << QString() << QString() << "frmExport";
        QTest::newRow("About") << "bbtAbout" << QString() << QString() << "frmAbout102";
        // The message of a file that is no report comes before the commands follow the empty
        // grid, so all of them are still enabled behind it.
        QTest::newRow("message box of an unknown file")
            << "unknown file" << QString() << QString() << "UnknownFormatBox";
    }

    void commandsDoNothingBehindADialog() {
        QFETCH(QString, opener);
        QFETCH(QString, through);
        QFETCH(QString, throughButton);
        QFETCH(QString, dialog);

        const QString unknown = m_dir.filePath(QStringLiteral("unknown.txt"));
        {
            QFile f(unknown);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Just some text file\n");
        }
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.OpenFile(kSample);
        const tyColums columns = w.Columns();
        const int rows = w.Grid()->Grid().RowCount();
        QVERIFY(rows >= 2);
        for (QPushButton* b : commandButtons(w))
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

        QStringList pressed;
        QStringList opened;
        ModalScript script;
        if (!through.isEmpty()) {
            script.on(through, [throughButton](QWidget* d) {
                click(d, throughButton.toLatin1().constData());
            });
        }
        bool done = false;
        script.on(dialog, [&](QWidget* d) {
            // Ended however the checks end, so a failure does not leave the test waiting.
            const auto finish = qScopeGuard([&done] { done = true; });
            pressAllBehind(w, d, &pressed, &opened);
            // What a press would have changed is checked while the dialog is still open.
            QVERIFY(w.isVisible());
            QVERIFY(!w.AdvGridFindDialog->isVisible());
        });

        // Once the presses are done every dialog still open is closed: the one pressed behind,
        // the one on the way to it, and any that a command wrongly opened.
        QTimer sweeper;
        sweeper.setInterval(10);
        connect(&sweeper, &QTimer::timeout, [&done] {
            if (!done)
                return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(top);
                if (d && d->isVisible() && d->isModal())
                    d->reject();
            }
        });
        sweeper.start();
        if (opener == QStringLiteral("unknown file")) {
            RunCommand([&] { w.OpenFile(unknown); });
        } else {
            auto* button = w.findChild<QPushButton*>(opener);
            QVERIFY(button);
            button->click();
        }
        QVERIFY2(done, qPrintable(script.stuckAt()));
        // Every command was pressed, and each press reached its button.
        QStringList all;
        for (QPushButton* b : commandButtons(w))
            all << b->objectName();
        QCOMPARE(pressed, all);
        QCOMPARE(opened, QStringList());
        QVERIFY(w.isVisible());
        if (opener != QStringLiteral("unknown file")) {
            QVERIFY(sameColumns(w.Columns(), columns));
            QCOMPARE(w.Grid()->Grid().RowCount(), rows);
        }
        QVERIFY(!QFile::exists(w.FFicherINI));

        // With no dialog open the same press runs its command: the harness above can see one.
        if (w.bbtFind->isEnabled()) {
            QVERIFY(press(w.bbtFind));
            QTRY_VERIFY(w.AdvGridFindDialog->isVisible());
            w.AdvGridFindDialog->close();
        }
        w.close();
    }
};

QTEST_MAIN(TestModalCommands)
#include "tst_modalcommands.moc"
