// The main window's About command opens the about box over the main window.

#include "about/uAbout102.h"
#include "support_modal.h"
#include "viewer/uMain.h"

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
};

QTEST_MAIN(TestAboutCommand)
#include "tst_aboutcommand.moc"
