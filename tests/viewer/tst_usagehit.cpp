// The usage request as the main window sends it when shown: against a loopback server started
// here, never the maker's host. The answer lands in a private temporary folder, so what is
// left there after a request shows whether the answer was deleted.

#include "about/support_httpserver.h"
#include "about/uIncMatomo.h"
#include "viewer/uMain.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Response = LoopbackHttpServer::Response;

QString ExpectedTarget() {
    return QStringLiteral("/statistiques/piwik.php?idsite=15&rec=1&url=https%3A%2F%2F") +
           QStringLiteral(VANTREEL_PROGRAMS_HOST) + QStringLiteral("%2F") +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// No message box or other modal window came up.
bool NothingShownToUser() {
    if (QApplication::activeModalWidget())
        return false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(w) && w->isVisible())
            return false;
    }
    return true;
}

} // namespace

class TestUsageHit : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
    std::unique_ptr<LoopbackHttpServer> m_server;

    QStringList leftInTemp() const { return QDir(m_tmp.path()).entryList(QDir::Files); }

    void pointAt(const QString& path, const Response& r) {
        m_server->setRoute(path, r);
        SetUsageSiteBase(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_tmp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    void init() { m_server = std::make_unique<LoopbackHttpServer>(); }

    void cleanup() {
        CancelUsageHits();
        SetUsageSiteBase(QString());
        m_server.reset();
        for (const QString& f : leftInTemp())
            QFile::remove(m_tmp.filePath(f));
    }

    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmp); }

    // Without an explicit server, a test run sends to a loopback port, never to the maker.
    void testRunsStayOnLoopback() {
        const QUrl base(UsageSiteBase());
        QCOMPARE(base.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!UsageSiteBase().contains(QLatin1String(VANTREEL_WEB_HOST)));
    }

    // Each show sends one GET for the executable's name; the answer is not kept.
    void showSendsOneRequest() {
        pointAt(QStringLiteral("/statistiques/piwik.php"), {200, "<ok/>", {}, false, false});
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WaitForUsageHits();
        QCOMPARE(m_server->requestTargets(), QStringList{ExpectedTarget()});
        QVERIFY(m_server->requestHeads().constFirst().startsWith("GET "));
        QCOMPARE(leftInTemp(), QStringList());

        w.hide();
        w.show();
        WaitForUsageHits();
        QCOMPARE(m_server->requestTargets(), QStringList(2, ExpectedTarget()));
        QCOMPARE(leftInTemp(), QStringList());
        QVERIFY(NothingShownToUser());
    }

    // Whatever goes wrong, the window opens and nothing is said or left behind.
    void failureIsSilent_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<bool>("refused");
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("500") << 500 << false << false;
        QTest::newRow("cut short") << 200 << true << false;
        QTest::newRow("refused port") << 200 << false << true;
    }

    void failureIsSilent() {
        QFETCH(int, status);
        QFETCH(bool, cutShort);
        QFETCH(bool, refused);
        pointAt(QStringLiteral("/statistiques/piwik.php"),
                {status, "some answer", {}, cutShort, false});
        if (refused) {
            const QUrl url = LoopbackHttpServer::refusedUrl(QStringLiteral("/"));
            SetUsageSiteBase(QStringLiteral("http://127.0.0.1:%1").arg(url.port()));
        }
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WaitForUsageHits();
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
        QVERIFY(w.bbtOpen->isEnabled());
        QVERIFY(NothingShownToUser());
        QCOMPARE(leftInTemp(), QStringList());
        QCOMPARE(m_server->requestTargets().size(), refused ? 0 : 1);
    }

    // A server that takes the request and never answers does not hold up the window, and
    // closing stops the request instead of waiting for its time-out.
    void silentServerDoesNotBlock() {
        pointAt(QStringLiteral("/statistiques/piwik.php"), {200, "", {}, false, true});
        TfrmMain w;
        w.show();
        // The window is up and its event loop runs while the request is still unanswered.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(m_server->requestTargets().size(), 1);
        QVERIFY(w.isVisible());
        QVERIFY(w.bbtOpen->isEnabled());
        bool clicked = false;
        QPushButton probe(QStringLiteral("probe"));
        connect(&probe, &QPushButton::clicked, this, [&clicked] { clicked = true; });
        QMetaObject::invokeMethod(&probe, "click", Qt::QueuedConnection);
        QTRY_VERIFY(clicked);

        w.close();
        // Stopped in the middle of the transfer: it did not end by a time-out or an answer.
        QCOMPARE(CancelUsageHits(), 1);
        QCOMPARE(leftInTemp(), QStringList());
    }

    // An answer without end is not taken whole: the request stops by itself once it has
    // 64 KiB, well before its time-out, and keeps nothing. What the server got to send is
    // that and what the connection held on its way.
    void endlessAnswerIsStopped() {
        Response endless(200, "<ok/>");
        endless.filler = QByteArray(16 * 1024, 'a');
        endless.totalSize = -1;
        pointAt(QStringLiteral("/statistiques/piwik.php"), endless);
        TfrmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        WaitForUsageHits();
        QCOMPARE(m_server->requestTargets(), QStringList{ExpectedTarget()});
        QVERIFY2(m_server->bodyBytesSent() > 64 * 1024,
                 qPrintable(QString::number(m_server->bodyBytesSent())));
        QVERIFY2(m_server->bodyBytesSent() < 64 * 1024 * 1024,
                 qPrintable(QString::number(m_server->bodyBytesSent())));
        QCOMPARE(CancelUsageHits(), 0); // it had ended on its own
        QCOMPARE(leftInTemp(), QStringList());
        QVERIFY(NothingShownToUser());
    }
};

QTEST_MAIN(TestUsageHit)
#include "tst_usagehit.moc"
