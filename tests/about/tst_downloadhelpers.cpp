// DownloadFile against a loopback server started here, and the temporary-name helpers.
// Nothing in this file reaches beyond 127.0.0.1: the unresolvable host is a name under
// .invalid, which is refused before any look-up, and the non-loopback http case uses 0.0.0.0,
// which the system would route to this machine if the refusal ever failed.

#include "about/DownloadHelpers.h"
#include "support_httpserver.h"

#include "../shared/support_filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <netdb.h>

// A name whose look-up hangs until the test lets it go, as with a resolver that does not
// answer. The executable's own getaddrinfo takes the place of the C library's for the download
// code too; every other name goes to the real one. The look-up of this name never leaves the
// machine: it is answered here, with "no such name".
namespace SlowLookup {
constexpr char Name[] = "slow-lookup.test";
std::mutex mutex;
std::condition_variable changed;
bool started = false;
bool released = false;
bool finished = false;
} // namespace SlowLookup

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** res) {
    if (node && std::strcmp(node, SlowLookup::Name) == 0) {
        std::unique_lock lock(SlowLookup::mutex);
        SlowLookup::started = true;
        SlowLookup::changed.notify_all();
        // Bounded, so that a download that waits for the look-up fails the test rather than
        // hanging it.
        SlowLookup::changed.wait_for(lock, std::chrono::seconds(10),
                                     [] { return SlowLookup::released; });
        SlowLookup::finished = true;
        SlowLookup::changed.notify_all();
        return EAI_NONAME;
    }
    using Fn = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static const auto real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Files left in a folder, sorted, so that a stray ".part" shows in a failure message.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

using Response = LoopbackHttpServer::Response;

// Clears the proxy variables for its lifetime, so that a name is looked up directly rather than
// handed to a proxy.
class NoProxy {
public:
    NoProxy() {
        for (const char* name : Names) {
            if (qEnvironmentVariableIsSet(name))
                m_saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~NoProxy() {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
    }
    NoProxy(const NoProxy&) = delete;
    NoProxy& operator=(const NoProxy&) = delete;

private:
    static constexpr const char* Names[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    QList<QPair<const char*, QByteArray>> m_saved;
};

} // namespace

class TestDownloadHelpers : public QObject {
    Q_OBJECT

private:
    LoopbackHttpServer m_server;
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;

    QString dest(const QString& name = QStringLiteral("out.bin")) const {
        return m_dir.filePath(name);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        m_server.setRoute(QStringLiteral("/file.txt"), {200, "hello, world\n", {}, false, false});
        m_server.setRoute(QStringLiteral("/empty"), {200, "", {}, false, false});
        m_server.setRoute(QStringLiteral("/moved"),
                          {302, "see elsewhere", {{"Location", "/file.txt"}}, false, false});
        m_server.setRoute(QStringLiteral("/moved-abs"),
                          {301,
                           "",
                           {{"Location", m_server.url(QStringLiteral("/file.txt")).toEncoded()}},
                           false,
                           false});
        m_server.setRoute(QStringLiteral("/loop"),
                          {302, "", {{"Location", "/loop"}}, false, false});
        m_server.setRoute(QStringLiteral("/missing"), {404, "no such page", {}, false, false});
        m_server.setRoute(QStringLiteral("/broken"), {500, "server error", {}, false, false});
        m_server.setRoute(QStringLiteral("/cut"), {200, "only the start", {}, true, false});
        m_server.setRoute(QStringLiteral("/silent"), {200, "", {}, false, true});
        m_server.setRoute(QStringLiteral("/big"),
                          {200, QByteArray(4 * 1024 * 1024, 'x'), {}, false, false});
        // A redirect that would leave loopback over plain http.
        m_server.setRoute(
            QStringLiteral("/away"),
            {302,
             "",
             {{"Location", "http://0.0.0.0:" + QByteArray::number(m_server.port()) + "/file.txt"}},
             false,
             false});
    }

    void cleanup() {
        // Each case starts with an empty folder; links and folders a case made go too.
        const QDir dir(m_dir.path());
        for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                    QDir::Hidden | QDir::System)) {
            if (e.isDir() && !e.isSymLink())
                QDir(e.filePath()).removeRecursively();
            else
                QFile::remove(e.filePath());
        }
        qputenv("TMPDIR", m_oldTmp);
    }

    void downloadOutcome_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        const auto url = [this](const char* p) {
            return m_server.url(QString::fromLatin1(p)).toString(QUrl::FullyEncoded);
        };
        QTest::newRow("200") << url("/file.txt") << true << QByteArray("hello, world\n");
        QTest::newRow("empty 200") << url("/empty") << true << QByteArray();
        QTest::newRow("relative redirect") << url("/moved") << true << QByteArray("hello, world\n");
        QTest::newRow("absolute redirect")
            << url("/moved-abs") << true << QByteArray("hello, world\n");
        QTest::newRow("query is not part of the route")
            << url("/file.txt?x=1&y=2") << true << QByteArray("hello, world\n");
        QTest::newRow("404") << url("/missing") << false << QByteArray();
        QTest::newRow("500") << url("/broken") << false << QByteArray();
        QTest::newRow("body cut short") << url("/cut") << false << QByteArray();
        QTest::newRow("endless redirects") << url("/loop") << false << QByteArray();
        QTest::newRow("redirect to http off loopback") << url("/away") << false << QByteArray();
        QTest::newRow("refused port")
            << LoopbackHttpServer::refusedUrl(QStringLiteral("/file.txt")).toString() << false
            << QByteArray();
        QTest::newRow("host that does not resolve")
            << QStringLiteral("https://nowhere.invalid/file.txt") << false << QByteArray();
        QTest::newRow("http host that does not resolve")
            << QStringLiteral("http://localhost.invalid/file.txt") << false << QByteArray();
        QTest::newRow("http off loopback")
            << QStringLiteral("http://0.0.0.0:%1/file.txt").arg(m_server.port()) << false
            << QByteArray();
        QTest::newRow("other scheme")
            << QStringLiteral("file:///etc/hostname") << false << QByteArray();
        QTest::newRow("not a URL") << QStringLiteral("hello") << false << QByteArray();
        QTest::newRow("empty URL") << QString() << false << QByteArray();
    }

    // True only for a whole 2xx body; a failure leaves neither the file nor its ".part".
    void downloadOutcome() {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QCOMPARE(DownloadFile(url, dest()), ok);
        if (ok) {
            QCOMPARE(ReadAll(dest()), body);
            QCOMPARE(FilesIn(m_dir.path()), QStringList{QStringLiteral("out.bin")});
        } else {
            QCOMPARE(FilesIn(m_dir.path()), QStringList());
        }
    }

    // The refusals of http off loopback happen before anything is sent: the server behind
    // 0.0.0.0 (this machine) never sees the request.
    void refusedUrlsSendNothing() {
        const int before = m_server.requestTargets().size();
        QVERIFY(!DownloadFile(QStringLiteral("http://0.0.0.0:%1/file.txt").arg(m_server.port()),
                              dest()));
        QCOMPARE(m_server.requestTargets().size(), before);
        QVERIFY(!DownloadFile(m_server.url(QStringLiteral("/away")).toString(), dest()));
        QCOMPARE(m_server.requestTargets().mid(before), QStringList{QStringLiteral("/away")});
    }

    // A proxy from the environment is never asked for this machine's loopback. The proxy named
    // here is a refused loopback port, so a request sent through it would fail.
    void loopbackBypassesProxy() {
        const QByteArray old = qgetenv("http_proxy");
        qputenv("http_proxy", LoopbackHttpServer::refusedUrl(QStringLiteral("/")).toEncoded());
        const bool ok = DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), dest());
        qputenv("http_proxy", old);
        QVERIFY(ok);
        QCOMPARE(ReadAll(dest()), QByteArray("hello, world\n"));
    }

    // The reserved names of a default build are never asked for at all. The loopback server
    // stands in as the https proxy, so every attempt shows there as a CONNECT and none leaves
    // the machine; an ordinary name shows that an attempt would be seen.
    void reservedHostsAreNeverTried() {
        const QByteArray old = qgetenv("https_proxy");
        qputenv("https_proxy", m_server.url(QStringLiteral("/")).toEncoded());
        const int before = m_server.requestTargets().size();
        const bool reserved =
            DownloadFile(QStringLiteral("https://vantreel.example/vantreel.INF"), dest());
        const int afterReserved = m_server.requestTargets().size();
        const bool ordinary = DownloadFile(QStringLiteral("https://elsewhere.test/x"), dest());
        qputenv("https_proxy", old);
        QVERIFY(!reserved);
        QVERIFY(!ordinary);
        QCOMPARE(afterReserved, before);
        QCOMPARE(m_server.requestTargets().mid(before),
                 QStringList{QStringLiteral("elsewhere.test:443")});
    }

    // A failed download keeps an older file of that name untouched; a good one replaces it.
    void existingDestination() {
        {
            QFile f(dest());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old content");
        }
        QVERIFY(!DownloadFile(m_server.url(QStringLiteral("/cut")).toString(), dest()));
        QCOMPARE(ReadAll(dest()), QByteArray("old content"));
        QVERIFY(DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), dest()));
        QCOMPARE(ReadAll(dest()), QByteArray("hello, world\n"));
        QCOMPARE(FilesIn(m_dir.path()), QStringList{QStringLiteral("out.bin")});
    }

    // The partial file is made new next to the destination: whatever already stands at its
    // name (an earlier crash's leftover, a link planted by someone who may write to the folder)
    // is neither followed, nor changed, nor in the way.
    void partialNameTaken_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("leftover partial file") << "file";
        QTest::newRow("link to another file") << "link";
        QTest::newRow("link to a file not yet there") << "dangling";
        QTest::newRow("folder") << "folder";
    }

    void partialNameTaken() {
        QFETCH(QString, kind);
        const QString partial = dest() + QStringLiteral(".part");
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        if (kind == QLatin1String("file")) {
            QFile f(partial);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("half of an old download");
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(partial));
        } else {
            if (kind == QLatin1String("link")) {
                QFile f(victim);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("the user's file");
            }
            QVERIFY(QFile::link(victim, partial));
        }

        QVERIFY(DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), dest()));
        QCOMPARE(ReadAll(dest()), QByteArray("hello, world\n"));
        QVERIFY(!QFileInfo(dest()).isSymLink());
        if (kind == QLatin1String("file"))
            QCOMPARE(ReadAll(partial), QByteArray("half of an old download"));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QFileInfo(partial).isDir());
        else
            QCOMPARE(QFileInfo(partial).symLinkTarget(), victim);
        if (kind == QLatin1String("link"))
            QCOMPARE(ReadAll(victim), QByteArray("the user's file"));
        else
            QVERIFY(!QFileInfo::exists(victim));
        // Nothing else is left beside them.
        QCOMPARE(
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList({QStringLiteral("out.bin"), QStringLiteral("out.bin.part")}));
    }

    // Names up to the file system's limit of 255 bytes, where "<name>.part" would not fit; a
    // NUL, which would make the system see a shorter name, is refused.
    void destinationNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("250 bytes") << QString(246, QLatin1Char('n')) + ".exe" << true;
        QTest::newRow("251 bytes") << QString(247, QLatin1Char('n')) + ".exe" << true;
        QTest::newRow("255 bytes") << QString(251, QLatin1Char('n')) + ".exe" << true;
        QTest::newRow("255 bytes of two-byte letters")
            << QString(125, QChar(0xE9)) + QStringLiteral("a.exe") << true;
        QTest::newRow("NUL") << QStringLiteral("out.bin") + QChar(0) + QStringLiteral(".new")
                             << false;
        QTest::newRow("NUL first") << QString(QChar(0)) + QStringLiteral("out.bin") << false;
    }

    void destinationNames() {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        // A file of the name that the system would see in front of a NUL.
        {
            QFile f(dest());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own copy");
        }
        const QStringList before = FilesIn(m_dir.path());
        const int requests = m_server.requestTargets().size();
        QCOMPARE(DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), dest(name)),
                 ok);
        QCOMPARE(ReadAll(dest()), QByteArray("the user's own copy"));
        if (ok) {
            QVERIFY(QFile::encodeName(name).size() <= 255);
            QCOMPARE(ReadAll(dest(name)), QByteArray("hello, world\n"));
            QCOMPARE(FilesIn(m_dir.path()).size(), before.size() + 1);
            QVERIFY(FilesIn(m_dir.path()).contains(name));
        } else {
            QCOMPARE(FilesIn(m_dir.path()), before);
            QCOMPARE(m_server.requestTargets().size(), requests); // refused before asking
        }
    }

    // Answers the program needs only the start of: a body longer than the limit fails, whether
    // its length is announced or not, and the transfer ends there instead of taking all of it.
    void sizeLimit_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("ok");
        QTest::newRow("exactly the limit") << "/limit/exact" << true;
        QTest::newRow("one byte more, length announced") << "/limit/over" << false;
        QTest::newRow("without end, no length") << "/limit/endless" << false;
        QTest::newRow("within the limit after a redirect") << "/limit/moved" << true;
    }

    void sizeLimit() {
        QFETCH(QString, route);
        QFETCH(bool, ok);
        constexpr qint64 Limit = 64 * 1024;
        const QByteArray start = "[file1]\n";
        m_server.setRoute(QStringLiteral("/limit/exact"), Response(200, QByteArray(Limit, 'e')));
        m_server.setRoute(QStringLiteral("/limit/over"), Response(200, QByteArray(Limit + 1, 'o')));
        Response endless(200, start);
        endless.filler = QByteArray(4096, 'x');
        endless.totalSize = -1;
        m_server.setRoute(QStringLiteral("/limit/endless"), endless);
        // The redirect's own body is not counted with the answer's.
        m_server.setRoute(QStringLiteral("/limit/moved"), Response(302, QByteArray(Limit / 2, 'r'),
                                                                   {{"Location", "/limit/exact"}}));
        const QString url = m_server.url(route).toString();
        DownloadControl control;
        control.maxBytes = Limit;

        const qint64 sentBefore = m_server.bodyBytesSent();
        QCOMPARE(DownloadFile(url, dest(), control), ok);
        if (ok) {
            QCOMPARE(QFileInfo(dest()).size(), Limit);
            QCOMPARE(FilesIn(m_dir.path()), QStringList{QStringLiteral("out.bin")});
        } else {
            QCOMPARE(FilesIn(m_dir.path()), QStringList());
        }

        QTemporaryFile temp(m_dir.filePath(QStringLiteral("XXXXXX.tmp")));
        QVERIFY(temp.open());
        QCOMPARE(DownloadIntoFile(url, temp, control), ok);
        QVERIFY(temp.size() <= Limit);
        if (ok)
            QCOMPARE(temp.readAll(), QByteArray(Limit, 'e'));
        // The endless answer was left, not read to its end: the server got to send no more
        // than what the connection's buffers hold.
        if (route.endsWith(QLatin1String("endless")))
            QVERIFY2(m_server.bodyBytesSent() - sentBefore < 256 * 1024 * 1024,
                     qPrintable(QString::number(m_server.bodyBytesSent() - sentBefore)));
    }

    // The body goes into the very file the caller created and holds open, from its start,
    // whatever it held before; a failure leaves nothing of use in it, and no other file.
    void downloadIntoOpenFile() {
        QTemporaryFile temp(m_dir.filePath(QStringLiteral("XXXXXX.tmp")));
        QVERIFY(temp.open());
        temp.write("an older, longer content of this file");
        const QString name = temp.fileName();
        // Moved away: a name can be made to lead elsewhere, the open file cannot.
        const QString moved = m_dir.filePath(QStringLiteral("moved.tmp"));
        QVERIFY(QFile::rename(name, moved));
        QVERIFY(temp.isOpen());
        QVERIFY(DownloadIntoFile(m_server.url(QStringLiteral("/moved")).toString(), temp,
                                 DownloadControl{}));
        QCOMPARE(temp.pos(), qint64(0));
        QCOMPARE(temp.readAll(), QByteArray("hello, world\n"));
        QCOMPARE(ReadAll(moved), QByteArray("hello, world\n"));
        QVERIFY(!QFileInfo::exists(name));

        QVERIFY(!DownloadIntoFile(m_server.url(QStringLiteral("/missing")).toString(), temp,
                                  DownloadControl{}));
        QFile closed(dest());
        QVERIFY(!DownloadIntoFile(m_server.url(QStringLiteral("/file.txt")).toString(), closed,
                                  DownloadControl{}));
        QVERIFY(!QFileInfo::exists(dest()));
        QFile::remove(moved);
    }

    // A disk that fills up during the transfer (here: the process's file-size limit, with the
    // signal it raises ignored, so that writes fail with EFBIG as on a full disk) ends the
    // download as a failure and leaves no partial file.
    void fullDisk() {
        bool ok = true;
        {
            const vt_test::FileSizeLimit limit(256 * 1024);
            QVERIFY(limit.Active());
            ok = DownloadFile(m_server.url(QStringLiteral("/big")).toString(), dest());
        }
        QVERIFY(!ok);
        QCOMPARE(FilesIn(m_dir.path()), QStringList());
        // The same download goes through once there is room.
        QVERIFY(DownloadFile(m_server.url(QStringLiteral("/big")).toString(), dest()));
        QCOMPARE(QFileInfo(dest()).size(), qint64(4 * 1024 * 1024));
    }

    void unwritableDestination() {
        const QString inMissingFolder = m_dir.filePath(QStringLiteral("no/such/folder/out.bin"));
        QVERIFY(
            !DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), inMissingFolder));
        QVERIFY(!QFileInfo::exists(inMissingFolder));
        QVERIFY(!DownloadFile(m_server.url(QStringLiteral("/file.txt")).toString(), QString()));
    }

    // Blanks go out percent-encoded; "&" and "%" as they stand; "#" starts the fragment, which
    // is never sent.
    // Redirects: a host elsewhere may send the download on, but never to this machine, however
    // the address is spelt; the tests' own loopback server may redirect within the machine.
    void redirectRule_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        const QString remote = QStringLiteral("https://downloads.somewhere.test/a");
        QTest::newRow("elsewhere to elsewhere")
            << remote << QStringLiteral("https://mirror.somewhere.test/b") << true;
        QTest::newRow("elsewhere to http elsewhere")
            << remote << QStringLiteral("http://mirror.somewhere.test/b") << false;
        QTest::newRow("elsewhere to 127.0.0.1")
            << remote << QStringLiteral("http://127.0.0.1:8080/admin") << false;
        QTest::newRow("elsewhere to https loopback")
            << remote << QStringLiteral("https://127.0.0.1/admin") << false;
        QTest::newRow("elsewhere to localhost")
            << remote << QStringLiteral("http://localhost/admin") << false;
        QTest::newRow("elsewhere to a .localhost name")
            << remote << QStringLiteral("https://admin.localhost/") << false;
        QTest::newRow("elsewhere to ::1") << remote << QStringLiteral("http://[::1]/x") << false;
        QTest::newRow("elsewhere to mapped loopback")
            << remote << QStringLiteral("https://[::ffff:127.0.0.1]/x") << false;
        QTest::newRow("elsewhere to 0.0.0.0")
            << remote << QStringLiteral("https://0.0.0.0/x") << false;
        QTest::newRow("elsewhere to a numeric loopback")
            << remote << QStringLiteral("https://2130706433/x") << false;
        // A fully qualified name with its trailing dot is the same host.
        QTest::newRow("elsewhere to localhost.")
            << remote << QStringLiteral("https://localhost./admin") << false;
        QTest::newRow("elsewhere to 127.0.0.1.")
            << remote << QStringLiteral("https://127.0.0.1./admin") << false;
        QTest::newRow("elsewhere to a .localhost. name")
            << remote << QStringLiteral("https://x.localhost./") << false;
        QTest::newRow("elsewhere to LOCALHOST.")
            << remote << QStringLiteral("https://LOCALHOST.:8443/") << false;
        QTest::newRow("elsewhere to short loopback with a dot")
            << remote << QStringLiteral("https://127.1./x") << false;
        QTest::newRow("elsewhere to numeric loopback with a dot")
            << remote << QStringLiteral("https://2130706433./x") << false;
        QTest::newRow("elsewhere to 0.0.0.0.")
            << remote << QStringLiteral("https://0.0.0.0./x") << false;
        QTest::newRow("elsewhere to a reserved name with a dot")
            << remote << QStringLiteral("https://vantreel.example./x") << false;
        QTest::newRow("elsewhere to elsewhere with a dot")
            << remote << QStringLiteral("https://mirror.somewhere.test./b") << true;
        QTest::newRow("loopback within loopback")
            << QStringLiteral("http://127.0.0.1:8080/a")
            << QStringLiteral("http://localhost:9090/b") << true;
        QTest::newRow("loopback to elsewhere")
            << QStringLiteral("http://127.0.0.1:8080/a")
            << QStringLiteral("https://mirror.somewhere.test/b") << true;
    }

    void redirectRule() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(IsAllowedRedirect(QUrl(from), QUrl(to)), allowed);
    }

    void requestTarget_data() {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QString>("target");
        QTest::newRow("blank") << QStringLiteral("/p?url=a%2Fmy tool.exe")
                               << QStringLiteral("/p?url=a%2Fmy%20tool.exe");
        QTest::newRow("ampersand")
            << QStringLiteral("/p?url=a%2Fa&b.exe") << QStringLiteral("/p?url=a%2Fa&b.exe");
        QTest::newRow("percent") << QStringLiteral("/p?url=a%2F100%.exe")
                                 << QStringLiteral("/p?url=a%2F100%.exe");
        QTest::newRow("hash") << QStringLiteral("/p?url=a%2Fno#1.exe")
                              << QStringLiteral("/p?url=a%2Fno");
        QTest::newRow("non-ASCII") << QStringLiteral("/p?url=a%2F\u00e9t\u00e9.exe")
                                   << QStringLiteral("/p?url=a%2F%C3%A9t%C3%A9.exe");
    }

    void requestTarget() {
        QFETCH(QString, pathAndQuery);
        QFETCH(QString, target);
        m_server.setRoute(QStringLiteral("/p"), {200, "ok", {}, false, false});
        const QString url =
            QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()) + pathAndQuery;
        QVERIFY(DownloadFile(url, dest()));
        QCOMPARE(m_server.requestTargets().constLast(), target);
    }

    // Progress reaches the whole size; a cancel ends the transfer at once and leaves no file.
    void progressAndCancel() {
        const QString url = m_server.url(QStringLiteral("/big")).toString();
        qint64 lastReceived = -1;
        qint64 lastTotal = 0;
        DownloadControl watch;
        watch.onProgress = [&](qint64 received, qint64 total) {
            lastReceived = received;
            lastTotal = total;
            return true;
        };
        QVERIFY(DownloadFile(url, dest(), watch));
        QCOMPARE(lastReceived, qint64(4 * 1024 * 1024));
        QCOMPARE(lastTotal, qint64(4 * 1024 * 1024));
        QCOMPARE(QFileInfo(dest()).size(), qint64(4 * 1024 * 1024));
        QVERIFY(QFile::remove(dest()));

        DownloadControl cancel;
        cancel.onProgress = [](qint64 received, qint64) { return received == 0; };
        QVERIFY(!DownloadFile(url, dest(), cancel));
        QCOMPARE(FilesIn(m_dir.path()), QStringList());
    }

    // A server that accepts and never answers: the overall time-out ends the wait, and a
    // cancel ends it sooner; neither leaves a file.
    void silentServer() {
        const QString url = m_server.url(QStringLiteral("/silent")).toString();
        DownloadControl shortWait;
        shortWait.totalTimeoutMs = 300;
        QVERIFY(!DownloadFile(url, dest(), shortWait));
        QCOMPARE(FilesIn(m_dir.path()), QStringList());

        DownloadControl cancelled;
        cancelled.totalTimeoutMs = 0; // no time-out: only the cancel can end it
        int calls = 0;
        cancelled.onProgress = [&](qint64, qint64) { return ++calls < 3; };
        QVERIFY(!DownloadFile(url, dest(), cancelled));
        QCOMPARE(calls, 3);
        QCOMPARE(FilesIn(m_dir.path()), QStringList());
    }

    // A look-up that does not end (a resolver that never answers) holds up neither the overall
    // time-out nor a cancel: the download returns while the look-up is still running.
    void hangingLookupIsNotWaitedFor_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("time-out") << false;
        QTest::newRow("cancel") << true;
    }

    void hangingLookupIsNotWaitedFor() {
        QFETCH(bool, cancel);
        // Only where the download code would reach the stand-in above, never the real resolver.
        if (dlsym(RTLD_DEFAULT, "getaddrinfo") != reinterpret_cast<void*>(&getaddrinfo))
            QSKIP("the executable's getaddrinfo does not take the place of the C library's");
        const NoProxy noProxy;
        {
            std::lock_guard lock(SlowLookup::mutex);
            SlowLookup::started = SlowLookup::released = SlowLookup::finished = false;
        }
        DownloadControl control;
        if (cancel) {
            control.totalTimeoutMs = 0;
            control.onProgress = [](qint64, qint64) {
                std::lock_guard lock(SlowLookup::mutex);
                return !SlowLookup::started;
            };
        } else {
            control.totalTimeoutMs = 300;
        }
        const bool ok =
            DownloadFile(QStringLiteral("https://%1/file.txt").arg(QLatin1String(SlowLookup::Name)),
                         dest(), control);
        bool started = false;
        bool finishedFirst = false;
        {
            std::unique_lock lock(SlowLookup::mutex);
            started = SlowLookup::started;
            finishedFirst = SlowLookup::finished;
            SlowLookup::released = true;
            SlowLookup::changed.notify_all();
            SlowLookup::changed.wait(lock,
                                     [] { return SlowLookup::finished || !SlowLookup::started; });
        }
        QVERIFY(!ok);
        QVERIFY(started);
        QVERIFY2(!finishedFirst, "the download waited for the look-up to end");
        QCOMPARE(FilesIn(m_dir.path()), QStringList());
    }

    void tempFileName_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("start");
        QTest::newRow("long prefix, deleted")
            << QStringLiteral("abcdef") << false << QStringLiteral("abc");
        QTest::newRow("long prefix, kept")
            << QStringLiteral("abcdef") << true << QStringLiteral("abc");
        QTest::newRow("short prefix") << QStringLiteral("v") << true << QStringLiteral("v");
        QTest::newRow("no prefix") << QString() << false << QString();
        QTest::newRow("separator in prefix")
            << QStringLiteral("a/b") << true << QStringLiteral("ab");
    }

    // A full path in the temporary folder: prefix, hexadecimal number, ".tmp"; the empty file
    // exists exactly when kept.
    void tempFileName() {
        QFETCH(QString, prefix);
        QFETCH(bool, keep);
        QFETCH(QString, start);
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        const QString name = MakeTempFileName(prefix, keep);
        QVERIFY(!name.isEmpty());
        const QFileInfo info(name);
        QCOMPARE(info.absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
        QVERIFY2(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start) +
                                    QStringLiteral("[0-9A-F]+\\.tmp$"))
                     .match(info.fileName())
                     .hasMatch(),
                 qPrintable(info.fileName()));
        QCOMPARE(info.exists(), keep);
        if (keep)
            QCOMPARE(info.size(), qint64(0));
    }

    // Names stay unique while the files are kept.
    void tempFileNamesDiffer() {
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        QSet<QString> names;
        for (int i = 0; i < 200; ++i)
            names.insert(MakeTempFileName(QStringLiteral("u"), true));
        QCOMPARE(names.size(), 200);
        QVERIFY(!names.contains(QString()));
    }

    // No usable temporary folder: the empty text, from both, and nothing created anywhere.
    void noTempFolder() {
        const QString missing = m_dir.filePath(QStringLiteral("gone"));
        qputenv("TMPDIR", QFile::encodeName(missing));
        QCOMPARE(MakeTempFileName(QStringLiteral("abc"), true), QString());
        QCOMPARE(MakeTempFileNameWithExt(QStringLiteral(".tmp")), QString());
        QVERIFY(!QFileInfo::exists(missing));

        QDir(m_dir.path()).mkdir(QStringLiteral("readonly"));
        const QString readOnly = m_dir.filePath(QStringLiteral("readonly"));
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        qputenv("TMPDIR", QFile::encodeName(readOnly));
        const bool writable = QFileInfo(readOnly).isWritable(); // root may write anyway
        if (!writable)
            QCOMPARE(MakeTempFileName(QStringLiteral("abc"), true), QString());
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        QDir(readOnly).removeRecursively();
    }

    // The extension replaces the ".tmp" of a fresh name; no file of either name stays, even in
    // a folder whose name holds a dot.
    void tempFileNameWithExt_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("extension");
        QTest::newRow("plain folder") << QStringLiteral("plain") << QStringLiteral(".tmp");
        QTest::newRow("dotted folder") << QStringLiteral("my.folder") << QStringLiteral(".INF");
        QTest::newRow("dotted folder, other ext")
            << QStringLiteral("a.b.c") << QStringLiteral(".dat");
    }

    void tempFileNameWithExt() {
        QFETCH(QString, folder);
        QFETCH(QString, extension);
        const QString tmp = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
        const QString name = MakeTempFileNameWithExt(extension);
        const QFileInfo info(name);
        QCOMPARE(info.absolutePath(), QFileInfo(tmp).absoluteFilePath());
        QVERIFY2(info.fileName().endsWith(extension), qPrintable(name));
        QVERIFY2(!info.fileName().contains(QStringLiteral(".tmp")) ||
                     extension == QStringLiteral(".tmp"),
                 qPrintable(name));
        QVERIFY(!info.exists());
        QCOMPARE(FilesIn(tmp), QStringList());
        QDir(tmp).removeRecursively();
    }

    // The rule itself: only a dot after the last folder separator starts the extension.
    void changeFileExt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace") << QStringLiteral("/tmp/ABC.tmp") << QStringLiteral(".INF")
                                 << QStringLiteral("/tmp/ABC.INF");
        QTest::newRow("last dot only") << QStringLiteral("/tmp/a.b.tmp") << QStringLiteral(".x")
                                       << QStringLiteral("/tmp/a.b.x");
        QTest::newRow("dotted folder, bare file")
            << QStringLiteral("/tmp/my.folder/ABC") << QStringLiteral(".tmp")
            << QStringLiteral("/tmp/my.folder/ABC.tmp");
        QTest::newRow("backslash folder")
            << QStringLiteral("C:\\my.dir\\ABC") << QStringLiteral(".tmp")
            << QStringLiteral("C:\\my.dir\\ABC.tmp");
        QTest::newRow("drive colon")
            << QStringLiteral("C:ABC") << QStringLiteral(".tmp") << QStringLiteral("C:ABC.tmp");
        QTest::newRow("trailing dot") << QStringLiteral("/tmp/ABC.") << QStringLiteral(".tmp")
                                      << QStringLiteral("/tmp/ABC.tmp");
    }

    void changeFileExt() {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        QCOMPARE(ChangeFileExt(name, ext), expected);
    }
};

QTEST_GUILESS_MAIN(TestDownloadHelpers)
#include "tst_downloadhelpers.moc"
