// The main window's About command opens the about box over the main window.

#include "about/uAbout102.h"
#include "support_modal.h"
#include "viewer/uMain.h"

#include <QAccessible>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

class TestAboutCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Test mode also sends the update check to a closed loopback port.
        QStandardPaths::setTestModeEnabled(true);
    }

    void cleanup() { StopModalPollers(); }

    void aboutOpensTheAboutBox() {
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto seen = std::make_shared<QStringList>();
        auto owner = std::make_shared<QWidget*>(nullptr);
        WhenModal([seen, owner](QWidget* modal) {
            auto* about = qobject_cast<TfrmAbout102*>(modal);
            if (!about || !about->isVisible())
                return false;
            *owner = about->parentWidget();
            *seen << about->windowTitle() << about->focusWidget()->objectName();
            about->BitBtn1->click();
            return true;
        });
        QTest::mouseClick(w.bbtAbout, Qt::LeftButton);
        QCOMPARE(*seen, (QStringList{"About", "BitBtn1"}));
        QCOMPARE(*owner, static_cast<QWidget*>(&w));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(w.isVisible());
    }

    // A screen reader presses About without bringing the main window to the front first: the
    // about box still belongs to the main window (and opens centred over it), not to whatever
    // window happens to be active.
    void aboutPressedWhileAnotherWindowIsActive() {
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget other;
        other.setWindowTitle(QStringLiteral("Elsewhere"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!w.isActiveWindow());

        auto owner = std::make_shared<QWidget*>(nullptr);
        auto done = std::make_shared<bool>(false);
        WhenModal([owner, done](QWidget* modal) {
            auto* about = qobject_cast<TfrmAbout102*>(modal);
            if (!about || !about->isVisible())
                return false;
            *owner = about->parentWidget();
            about->BitBtn1->click();
            *done = true;
            return true;
        });
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(w.bbtAbout);
        QVERIFY(button && button->actionInterface());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(*done);
        QCOMPARE(*owner, static_cast<QWidget*>(&w));
    }
};

QTEST_MAIN(TestAboutCommand)
#include "tst_aboutcommand.moc"
