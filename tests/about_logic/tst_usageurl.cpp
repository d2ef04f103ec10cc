// The usage request's address, and the hosts a default build is made with.

#include "about/logic/uUsageUrl.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

class TestUsageUrl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The executable's name goes in as it stands: blanks, "&", "#" and "%" included.
    void url_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("expected");
        const QString start = QStringLiteral("https://stats.example/statistiques/piwik.php?"
                                             "idsite=15&rec=1&url=https%3A%2F%2Fprog.example%2F");
        QTest::newRow("plain") << QStringLiteral("vantreel") << start + QStringLiteral("vantreel");
        QTest::newRow("renamed copy")
            << QStringLiteral("Viewer.exe") << start + QStringLiteral("Viewer.exe");
        QTest::newRow("blanks") << QStringLiteral("my log viewer")
                                << start + QStringLiteral("my log viewer");
        QTest::newRow("ampersand") << QStringLiteral("a&b=c") << start + QStringLiteral("a&b=c");
        QTest::newRow("hash") << QStringLiteral("no#1") << start + QStringLiteral("no#1");
        QTest::newRow("percent") << QStringLiteral("100%25 %zz")
                                 << start + QStringLiteral("100%25 %zz");
        QTest::newRow("empty") << QString() << start;
    }

    void url() {
        QFETCH(QString, exe);
        QFETCH(QString, expected);
        QCOMPARE(UsageHitUrl(QStringLiteral("https://stats.example"),
                             QStringLiteral("prog.example"), exe),
                 expected);
    }

    // Read as a URL, the query holds the three keys and the recorded page address.
    void queryKeys() {
        const QUrl url(UsageHitUrl(QStringLiteral("https://stats.example"),
                                   QStringLiteral("prog.example"), QStringLiteral("vantreel")));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("stats.example"));
        QCOMPARE(url.path(), QStringLiteral("/statistiques/piwik.php"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue(QStringLiteral("idsite")), QStringLiteral("15"));
        QCOMPARE(query.queryItemValue(QStringLiteral("rec")), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("url"), QUrl::FullyDecoded),
                 QStringLiteral("https://prog.example/vantreel"));
    }

    // The build's defaults name only reserved hosts, which never reach a real third party. The
    // defaults are read from the build script itself, so a distributor's build that sets real
    // hosts still passes.
    void defaultHostsAreReserved() {
        QFile script(QStringLiteral(VT_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(script.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(script.readAll());
        const QRegularExpression cacheHost(
            QStringLiteral("set\\((VANTREEL_\\w+_HOST)\\s+\"([^\"]*)\"\\s+CACHE"));
        QStringList seen;
        for (auto it = cacheHost.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            seen << m.captured(1);
            QVERIFY2(m.captured(2).endsWith(QLatin1String(".example")),
                     qPrintable(m.captured(1) + QLatin1String(" = ") + m.captured(2)));
        }
        QVERIFY2(seen.contains(QStringLiteral("VANTREEL_WEB_HOST")) &&
                     seen.contains(QStringLiteral("VANTREEL_PROGRAMS_HOST")) &&
                     seen.contains(QStringLiteral("VANTREEL_PAYMENT_HOST")),
                 qPrintable(seen.join(QLatin1Char(' '))));
        QCOMPARE(DefaultUsageSiteBase(), QStringLiteral("https://" VANTREEL_WEB_HOST));
    }
};

QTEST_GUILESS_MAIN(TestUsageUrl)
#include "tst_usageurl.moc"
