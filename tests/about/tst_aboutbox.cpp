// The about box against a loopback download server: the update check and what it shows, the
// texts, keyboard and screen-reader access, the web links, the new-version menu, both downloads
// with their messages, cancelling, and revealing the file through a file-manager service on a
// private session bus or through xdg-open.
//
// Before the application starts, main() gives the process a home folder, a temporary folder, a
// fake xdg-open at the front of PATH and a private D-Bus session bus of its own, so that nothing
// here touches the user's files, desktop or network.

#include "about/ClickLabel.h"
#include "about/ShellKnownPath.h"
#include "about/logic/uAboutLinks.h"
#include "about/logic/uUpdateCheck.h"
#include "about/uAbout102.h"
#include "support_httpserver.h"

#include "../shared/support_filesystem.h"
#include "../viewer/support_modal.h"

#include <QAccessible>
#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Everything the process gets before QApplication exists.
class TestEnvironment {
public:
    // Each step that fails returns at once and leaves ok false, so initTestCase stops the run
    // instead of letting the tests reach the real home folder, desktop or session bus.
    TestEnvironment() {
        // Without a temporary root every path stays empty and no variable is changed.
        if (!m_root.isValid())
            return;
        home = m_root.filePath(QStringLiteral("home"));
        const QString tmp = m_root.filePath(QStringLiteral("tmp"));
        const QString bin = m_root.filePath(QStringLiteral("bin"));
        xdgOpenLog = m_root.filePath(QStringLiteral("xdg-open.log"));
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // made ends the setup here.
        if (!QDir().mkpath(home) || !QDir().mkpath(tmp) || !QDir().mkpath(bin))
            return;
        // HOME and XDG_CONFIG_HOME point inside the temporary root; initTestCase then requires the
        // Downloads folder to lie under this home.
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        // QDir::tempPath() follows TMPDIR on Unix, so the before-and-after listings of the
        // temporary folder in the tests see only files made by this process.
        qputenv("TMPDIR", tmp.toLocal8Bit());
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        if (!QDir().mkpath(runtime))
            return;
        // Owner-only rights (0700) are what the XDG runtime directory must have; Qt warns about a
        // runtime folder with other permissions.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        // The fake xdg-open reads this variable to know which file to append its arguments to.
        qputenv("VT_XDG_OPEN_LOG", xdgOpenLog.toLocal8Bit());
        // Putting bin first makes a PATH search find the fake xdg-open before any real one.
        qputenv("PATH", bin.toLocal8Bit() + ':' + qgetenv("PATH"));

        QFile xdgOpen(bin + QStringLiteral("/xdg-open"));
        if (!xdgOpen.open(QIODevice::WriteOnly))
            return;
        // The script appends each argument on a line of its own, so one call with one argument
        // leaves exactly that argument and a newline, which revealFallsBackToXdgOpen compares.
        xdgOpen.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$VT_XDG_OPEN_LOG\"\n");
        xdgOpen.close();
        // The executable bit is needed for the script to be started through a PATH search at all.
        xdgOpen.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // ok becomes true only here, after every earlier step worked and the bus printed its
        // address.
        ok = startBus();
    }

    // Ends the bus daemon and waits for it so no stray daemon or zombie outlives the test; main
    // declares env first, so this runs after the application and test object are gone.
    ~TestEnvironment() {
        if (m_busPid > 0) {
            ::kill(m_busPid, SIGTERM);
            ::waitpid(m_busPid, nullptr, 0);
        }
        if (m_busOutput >= 0)
            ::close(m_busOutput);
    }

    // A copy would share the daemon's pid and the pipe descriptor and end both twice.
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // True only when every folder, variable, the fake xdg-open and the bus were set up.
    bool ok = false;
    QString home;
    // File the fake xdg-open appends to; it exists only after xdg-open has run, and init removes
    // it before each test.
    QString xdgOpenLog;
    // Address printed by the private dbus-daemon, also stored in DBUS_SESSION_BUS_ADDRESS.
    QString busAddress;

private:
    // A bus of our own with no service folders, so that no real file manager is started on
    // demand.
    bool startBus() {
        // The configuration has no servicedir entries, so the daemon cannot activate any service;
        // the policy lets any peer send anywhere and own any name, which lets the fake file
        // manager claim its name.
        const QString config = m_root.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // unix:dir makes the daemon create its socket inside the temporary root, and EXTERNAL
        // authentication accepts peers by their user id.
        f.write("<busconfig>\n"
                "  <type>session</type>\n"
                "  <listen>unix:dir=" +
                m_root.path().toLocal8Bit() +
                "</listen>\n"
                "  <auth>EXTERNAL</auth>\n"
                "  <policy context=\"default\">\n"
                "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "    <allow eavesdrop=\"true\"/>\n"
                "    <allow own=\"*\"/>\n"
                "  </policy>\n"
                "</busconfig>\n");
        f.close();

        // The pipe carries the address the daemon prints, which is the only way to learn where it
        // listens.
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const QByteArray configArg = "--config-file=" + config.toLocal8Bit();
        // In the child, stdout becomes the pipe's write end, --print-address=1 sends the address
        // there, and --nofork keeps the daemon as this very process so its pid is what the
        // destructor kills; if exec fails, _exit(127) ends the child without running the inherited
        // atexit handlers or stdio flushing.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            ::execlp("dbus-daemon", "dbus-daemon", "--nofork", configArg.constData(),
                     "--print-address=1", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent closed its write end just before, so if the child ends without printing, the
        // read loop below gets end of file instead of blocking forever.
        if (pid < 0) {
            ::close(fds[0]);
            return false;
        }
        m_busPid = pid;
        // The read end stays open until the destructor closes it.
        m_busOutput = fds[0];
        QByteArray line;
        char c = 0;
        // Reading one byte at a time stops at the first newline, so only the address line is
        // taken; the loop blocks until the daemon prints it.
        while (::read(m_busOutput, &c, 1) == 1 && c != '\n')
            line.append(c);
        busAddress = QString::fromLocal8Bit(line.trimmed());
        // An empty line means the daemon never started or printed nothing, and the environment
        // stays not ok.
        if (busAddress.isEmpty())
            return false;
        // Set before QApplication exists, so QDBusConnection::sessionBus() in the program under
        // test connects to this private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", line.trimmed());
        return true;
    }

    QTemporaryDir m_root;
    pid_t m_busPid = -1;
    int m_busOutput = -1;
};

// A loopback server that answers one request with the head and the first bytes of a long body,
// then sends nothing more until it is destroyed: a transfer that only the user can end.
class StallingServer {
public:
    // Announced is the Content-Length sent in the head; only Sent bytes of body ever follow, so
    // the transfer can never finish by itself.
    static constexpr qint64 Announced = 1000000;
    static constexpr qint64 Sent = 4096;

    // The zeroed address leaves the port at 0, so bind takes any free loopback port and
    // getsockname reads it back; if any step fails, m_port stays 0 and no thread is started.
    StallingServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // len is passed to bind and then updated in place by getsockname.
        socklen_t len = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        // The thread serves exactly one connection and then ends.
        m_thread = std::thread([this] { serve(); });
    }

    // Setting m_stop first makes every waitReadable loop give up within one 20 ms poll, so join
    // returns; the listening socket is closed only after the thread no longer uses it.
    ~StallingServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
    }

    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    // The same /files/ layout as the loopback server's base, so SetDownloadBaseOverride can switch
    // between them.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/files/").arg(m_port); }

private:
    // Polls in 20 ms slices so the stop flag is seen; it returns false only when stopping. A peer
    // that has closed also makes poll report readiness, and the read that follows returns 0.
    bool waitReadable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!m_stop) {
            if (::poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    // Accepts one connection, reads until the blank line that ends the request head, answers with
    // the short body, then holds the socket open.
    void serve() {
        if (!waitReadable(m_listen))
            return;
        const int conn = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            return;
        QByteArray request;
        char buf[1024];
        // The request is never parsed; whatever path the client asks for gets the same answer.
        while (!request.contains("\r\n\r\n") && waitReadable(conn)) {
            const ssize_t n = ::read(conn, buf, sizeof buf);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        // With Sent at 4096 and Announced at 1000000 the client has received 4096 of 1000000 bytes
        // and waits for the other 995904.
        const QByteArray answer =
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Announced) +
            "\r\nConnection: close\r\n\r\n" + QByteArray(Sent, 'x');
        // MSG_NOSIGNAL keeps a client that has already gone from raising SIGPIPE, which would end
        // the whole test process.
        if (::send(conn, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL) > 0) {
            // Hold the connection until the client gives up or the test ends.
            while (waitReadable(conn) && ::read(conn, buf, sizeof buf) > 0) {
            }
        }
        ::close(conn);
    }

    int m_listen = -1;
    quint16 m_port = 0;
    // Atomic because the destructor writes it on the test thread while serve reads it on the
    // server thread.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The freedesktop file-manager service, as far as the about box uses it.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // One entry per ShowItems call, holding the URIs that call passed.
    QList<QStringList> shown;

public Q_SLOTS:
    // Exported through ExportAllSlots under the interface named in Q_CLASSINFO; only the URIs are
    // recorded.
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown.append(uris);
    }
};

// What the watcher saw: count is the number of message boxes answered, the other fields hold the
// last one's text, icon and buttons.
struct BoxSeen {
    int count = 0;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box with answer (or its only button), recording what it showed.
std::shared_ptr<BoxSeen> AnswerBox(QMessageBox::StandardButton answer) {
    // Shared so the caller can read what the callback recorded after the action that showed the
    // box has returned.
    auto seen = std::make_shared<BoxSeen>();
    WhenModal([seen, answer](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Any other modal widget, such as a progress dialog, is left alone and the callback
        // returns false.
        if (!box)
            return false;
        ++seen->count;
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = box->standardButtons();
        QAbstractButton* button = box->button(answer);
        // A box without the wanted button is still closed with its first button, so AnswerBox(No)
        // cannot leave an Ok-only error box hanging.
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        return true;
    });
    return seen;
}

// Set by main before the tests run; initTestCase checks it is present and ok.
const TestEnvironment* g_env = nullptr;

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private:
    // Made fresh for each test in init and destroyed in cleanup, so routes and recorded requests
    // never carry over.
    std::unique_ptr<LoopbackHttpServer> m_server;
    // The executable's file name; the descriptor route and the CAB download are named after it.
    QString m_exe;
    QString m_downloads;
    // URLs handed to QDesktopServices, collected by openUrl instead of opening a browser.
    QList<QUrl> m_opened;
    // A second connection to the private bus, distinct from the program's session connection, so a
    // service name owned here is seen by the program as another peer.
    QDBusConnection m_fakeBus{QString()};
    // Exported on m_fakeBus for the whole run; the service name is claimed only in
    // revealShowsTheFileInTheFileManager.
    FakeFileManager m_fakeFileManager;

    static QString fmService() { return QStringLiteral("org.freedesktop.FileManager1"); }

    // Raises only the fourth part by one, so running parts 1, 2, 3, 4 give parts 1, 2, 3, 5, which
    // the check must take as newer.
    QString newerVersion() const {
        TFileVersion v = RunningVersion();
        v.Parts[3] = quint16(v.Parts[3] + 1);
        return FormatVersion(v);
    }

    // The descriptor route is the executable's name with .INF, which checkAgainstDescriptor
    // expects to be the only request made when the box opens.
    void serveDescriptor(const QByteArray& ini) {
        LoopbackHttpServer::Response r;
        r.body = ini;
        m_server->setRoute(QStringLiteral("/files/tst_aboutbox.INF"), r);
    }

    // path is matched against the request target as sent, so names with blanks or hashes must be
    // given percent-encoded.
    void serveFile(const QString& path, const QByteArray& body, int status = 200) {
        LoopbackHttpServer::Response r;
        r.status = status;
        r.body = body;
        m_server->setRoute(path, r);
    }

    // A descriptor announcing a newer version with an installation program.
    void serveNewer(const QByteArray& runBefore = "C:\\dist\\Install.exe") {
        // Lower-case section and key names; the first checkAgainstDescriptor row shows other cases
        // are read too.
        serveDescriptor("[file1]\nnewversion=" + newerVersion().toLatin1() +
                        "\n[update]\ndescr=Notes\n[action]\nrunbefore=" + runBefore + "\n");
    }

    // Hidden and system entries are listed as well, so a stray dot file would change the result; a
    // missing folder gives an empty list.
    QStringList entries(const QString& folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                      QDir::System);
    }

    // An older installer of the user's in the Downloads folder, which a failed download must
    // leave as it is; empty when it could not be made.
    QString userInstaller() const {
        // Downloads is removed in init, so it is made here first.
        if (!QDir().mkpath(m_downloads))
            return {};
        const QString path = QDir(m_downloads).filePath(QStringLiteral("Install.exe"));
        QFile f(path);
        // 19 is the length of the text written, so a short write also counts as failure.
        if (!f.open(QIODevice::WriteOnly) || f.write("the user's own copy") != 19)
            return {};
        return path;
    }

    // A marker instead of an empty array, so a missing file never equals an expected empty
    // content.
    QByteArray contents(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

public Q_SLOTS:
    // Must be a slot: QDesktopServices::setUrlHandler calls it by name.
    void openUrl(const QUrl& url) { m_opened.append(url); }

private Q_SLOTS:
    // Stops the whole run unless the environment is isolated, the executable has the name the
    // routes use, and Downloads lies under the temporary home.
    void initTestCase() {
        QVERIFY2(g_env && g_env->ok, "the test environment (home, PATH, private bus) failed");
        m_exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QCOMPARE(m_exe, QStringLiteral("tst_aboutbox"));
        m_downloads = GetKnownFolderPath(FOLDERID_Downloads);
        // Never let a test write into the real user's folders.
        QVERIFY2(m_downloads.startsWith(g_env->home + QLatin1Char('/')), qPrintable(m_downloads));
        // Both schemes go to openUrl, so no link test starts a browser.
        for (const char* scheme : {"https", "http"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
        // Connects under the name fakefm to the private bus and exports the fake file manager at
        // its standard object path; its service name stays unclaimed until a test claims it.
        m_fakeBus = QDBusConnection::connectToBus(g_env->busAddress, QStringLiteral("fakefm"));
        QVERIFY(m_fakeBus.isConnected());
        QVERIFY(m_fakeBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"),
                                         &m_fakeFileManager, QDBusConnection::ExportAllSlots));
    }

    // Leaves the download base at an address that refuses connections, so nothing after the tests
    // reaches the real server.
    void cleanupTestCase() {
        for (const char* scheme : {"https", "http"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        SetDownloadBaseOverride(
            LoopbackHttpServer::refusedUrl(QStringLiteral("/files/")).toString());
        QDBusConnection::disconnectFromBus(QStringLiteral("fakefm"));
    }

    // removeRecursively also succeeds on a missing folder, so every test starts with no Downloads
    // folder, no xdg-open log and no file-manager service on the bus.
    void init() {
        m_server = std::make_unique<LoopbackHttpServer>();
        SetDownloadBaseOverride(m_server->url(QStringLiteral("/files/")).toString());
        QVERIFY(QDir(m_downloads).removeRecursively());
        QFile::remove(g_env->xdgOpenLog);
        m_opened.clear();
        m_fakeFileManager.shown.clear();
        m_fakeBus.unregisterService(fmService());
    }

    // Ends the modal watchers a test started, then points the download base away before the server
    // goes.
    void cleanup() {
        StopModalPollers();
        // Between tests nothing may reach the real download server.
        SetDownloadBaseOverride(
            LoopbackHttpServer::refusedUrl(QStringLiteral("/files/")).toString());
        m_server.reset();
    }

    // announced is whether the new-version label shows, setupEnabled whether the installer item
    // can be chosen, memo the release-notes lines; an empty memo splits into one empty string,
    // hence QStringList{""}.
    void checkAgainstDescriptor_data() {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("setupEnabled");
        QTest::addColumn<QStringList>("memo");

        const QByteArray newer = newerVersion().toLatin1();
        const QByteArray running = GetExeVersion().toLatin1();
        // Section and key names in any case are read, and the escapes \n and \N in descr both
        // become line breaks.
        QTest::newRow("newer, notes in both cases, installer")
            << "[FILE1]\nNewVersion=" + newer +
                   "\n[update]\ndescr=First\\nSecond\\NThird\n[Action]\nRUNBEFORE=C:\\dist\\"
                   "Install.exe\n"
            << 200 << false << true << true << QStringList{"First", "Second", "Third"};
        // An equal version is not announced, yet a usable installer name still enables the
        // installer item.
        QTest::newRow("same version") << "[file1]\nnewversion=" + running +
                                             "\n[update]\ndescr=Same\n[action]\nrunbefore=S.exe\n"
                                      << 200 << false << false << true << QStringList{"Same"};
        // A two-part version is compared as well and is newer; without runbefore the installer
        // item stays disabled.
        QTest::newRow("next major in two numbers")
            << QByteArray("[file1]\nnewversion=65535.0\n") << 200 << false << true << false
            << QStringList{""};
        QTest::newRow("older")
            << QByteArray("[file1]\nnewversion=0.0.0.0\n[action]\nrunbefore=Setup.exe\n") << 200
            << false << false << true << QStringList{""};
        QTest::newRow("no version text") << QByteArray("[update]\ndescr=Only notes\n") << 200
                                         << false << false << false << QStringList{"Only notes"};
        // A runbefore that ends in a separator or climbs out has no file name left, so the version
        // is announced but the installer item stays disabled.
        QTest::newRow("installer name is a folder")
            << "[file1]\nnewversion=" + newer + "\n[action]\nrunbefore=C:\\dist\\\n"
            << 200 << false << true << false << QStringList{""};
        QTest::newRow("installer name climbs out")
            << "[file1]\nnewversion=" + newer + "\n[action]\nrunbefore=../..\n"
            << 200 << false << true << false << QStringList{""};
        // Names a server must not get into the Downloads folder, which may be the home folder.
        for (const auto& [row, name] : std::initializer_list<std::pair<const char*, QByteArray>>{
                 {"hidden installer name", QByteArray(".bashrc")},
                 {"hidden name behind a path", QByteArray("C:\\Users\\me\\.profile")},
                 {"control character in the name", QByteArray("Inst\x01all.exe")},
                 {"escape sequence in the name", QByteArray("\x1b[31mSetup.exe")},
                 {"NUL before the name", QByteArray("\0Setup.exe", 10)}}) {
            // Each such name still announces the newer version but leaves the installer item
            // disabled.
            QTest::newRow(row) << "[file1]\nnewversion=" + newer + "\n[action]\nrunbefore=" + name +
                                      "\n"
                               << 200 << false << true << false << QStringList{""};
        }
        // Failing answers are ignored entirely: 99.0 would be newer, yet nothing is announced and
        // the notes stay empty.
        QTest::newRow("not found") << QByteArray("[file1]\nnewversion=99.0\n") << 404 << false
                                   << false << false << QStringList{""};
        QTest::newRow("server error") << QByteArray("[file1]\nnewversion=99.0\n") << 500 << false
                                      << false << false << QStringList{""};
        QTest::newRow("cut short") << QByteArray("[file1]\nnewversion=99.0\n") << 200 << true
                                   << false << false << QStringList{""};
    }

    // Serves the row's answer and checks what the box shows right after construction, so the check
    // runs in the constructor.
    void checkAgainstDescriptor() {
        QFETCH(QByteArray, descriptor);
        QFETCH(int, status);
        QFETCH(bool, cutShort);
        QFETCH(bool, announced);
        QFETCH(bool, setupEnabled);
        QFETCH(QStringList, memo);

        LoopbackHttpServer::Response r;
        r.status = status;
        r.body = descriptor;
        r.cutShort = cutShort;
        m_server->setRoute(QStringLiteral("/files/tst_aboutbox.INF"), r);

        const QStringList tempBefore = entries(QDir::tempPath());
        // The constructor itself runs the check; no waiting is needed before the assertions.
        TfrmAbout102 dialog;
        // Named after the running executable, fetched once per opening.
        QCOMPARE(m_server->requestTargets(),
                 QStringList{QStringLiteral("/files/tst_aboutbox.INF")});
        // isHidden rather than isVisible, because the dialog is never shown here.
        QCOMPARE(!dialog.lblNewVersion->isHidden(), announced);
        QCOMPARE(dialog.menSetup->isEnabled(), setupEnabled);
        // The executable-only item stays enabled in every row, whatever the descriptor says.
        QVERIFY(dialog.menCAB->isEnabled());
        QCOMPARE(dialog.memNews->toPlainText().split(QLatin1Char('\n')), memo);
        // The descriptor's temporary copy is gone.
        QCOMPARE(entries(QDir::tempPath()), tempBefore);
    }

    // The descriptor is three short values: one longer than 1 MiB is no descriptor, and the
    // check stops reading it there instead of taking all the server sends.
    void oversizedDescriptor_data() {
        // size is the total body length the server gives; -1 is the row without end or length.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("announced");
        constexpr qint64 MiB = 1024 * 1024;
        // The limit is inclusive: exactly 1048576 bytes are still read and announced, 1048577 are
        // not.
        QTest::newRow("exactly 1 MiB") << MiB << true;
        QTest::newRow("1 MiB and a byte") << MiB + 1 << false;
        QTest::newRow("1,000 MB") << 1000 * 1000 * qint64(1000) << false;
        QTest::newRow("without end or length") << qint64(-1) << false;
    }

    void oversizedDescriptor() {
        QFETCH(qint64, size);
        QFETCH(bool, announced);
        LoopbackHttpServer::Response r;
        r.body = "[file1]\nnewversion=" + newerVersion().toLatin1() +
                 "\n[update]\ndescr=Notes\n[action]\nrunbefore=Setup.exe\n";
        // Each filler line is 2 + 61 + 1 = 64 bytes and starts with a semicolon, so 1 MiB holds
        // 16384 such lines of padding.
        r.filler = "; " + QByteArray(61, '-') + '\n';
        r.totalSize = size;
        m_server->setRoute(QStringLiteral("/files/tst_aboutbox.INF"), r);
        const QStringList tempBefore = entries(QDir::tempPath());

        TfrmAbout102 dialog;
        QCOMPARE(!dialog.lblNewVersion->isHidden(), announced);
        QCOMPARE(dialog.memNews->toPlainText(), announced ? QStringLiteral("Notes") : QString());
        QCOMPARE(dialog.menSetup->isEnabled(), announced);
        QCOMPARE(entries(QDir::tempPath()), tempBefore);
        // Taken no further than the limit and what the connection held on its way.
        QVERIFY2(m_server->bodyBytesSent() < 64 * 1024 * 1024,
                 qPrintable(QString::number(m_server->bodyBytesSent())));
    }

    // A refused connection opens the box silently: no label, no notes, no installer item and no
    // temporary file left.
    void unreachableServerOpensWithoutAnnouncement() {
        SetDownloadBaseOverride(
            LoopbackHttpServer::refusedUrl(QStringLiteral("/files/")).toString());
        const QStringList tempBefore = entries(QDir::tempPath());
        TfrmAbout102 dialog;
        QVERIFY(dialog.lblNewVersion->isHidden());
        QVERIFY(dialog.memNews->toPlainText().isEmpty());
        QVERIFY(!dialog.menSetup->isEnabled());
        QCOMPARE(entries(QDir::tempPath()), tempBefore);
    }

    // The title label takes the display name at construction, so it is set just before and
    // restored just after.
    void textsAndLayout() {
        const QString title = QGuiApplication::applicationDisplayName();
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantreel & Co"));
        serveNewer();
        TfrmAbout102 dialog;
        QGuiApplication::setApplicationDisplayName(title);

        QCOMPARE(dialog.windowTitle(), QStringLiteral("About"));
        QCOMPARE(dialog.size(), QSize(450, 288));
        // Equal minimum and maximum sizes make the box fixed at 450 by 288.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.lblApplicationTitle->text(), QStringLiteral("Vantreel & Co"));
        // Plain text, so the ampersand is shown as is and not taken as markup or a shortcut.
        QCOMPARE(dialog.lblApplicationTitle->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.lblVersion->text(), QStringLiteral("Version ") + GetExeVersion());
        QCOMPARE(dialog.lblVersionHistory->text(), QStringLiteral("Version History"));
        QCOMPARE(dialog.lblNewVersion->text(), QStringLiteral("New version available"));
        QCOMPARE(dialog.lblNewVersion->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(dialog.bbtEula->text(), QStringLiteral("E.U.L.A."));
        QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("&Close"));
        QCOMPARE(dialog.lblWebSite->text(), QStringLiteral(VANTREEL_WEB_HOST));
        QCOMPARE(dialog.menSetup->text(), QStringLiteral("Installation program"));
        QCOMPARE(dialog.menCAB->text(), QStringLiteral("Executable only"));
        QVERIFY(dialog.memNews->isReadOnly());

        // Full texts for screen readers, whatever the label has room for.
        const QString os = dialog.lblWindowsVersion->accessibleName();
        // The accessible name carries the whole system line; for example " (Version 6.8, Build 0,
        // 64-bit Edition)" matches the tail pattern.
        QVERIFY2(os.startsWith(QSysInfo::prettyProductName() + QStringLiteral(" (Version ")),
                 qPrintable(os));
        static const QRegularExpression osTail(
            QStringLiteral(" \\(Version \\d+\\.\\d+, Build \\d+, (32|64)-bit Edition\\)$"));
        QVERIFY2(osTail.match(os).hasMatch(), qPrintable(os));
        const QString compiler = dialog.lblCompilerVersion->accessibleName();
        QVERIFY2(compiler.startsWith(QStringLiteral("Compiled with ")), qPrintable(compiler));
        QVERIFY(compiler.endsWith(QStringLiteral("Qt " QT_VERSION_STR)));

        // Every control inside the client area, none overlapping the close button.
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            // Only the dialog's direct, non-window children are checked; Image1 may overlap the
            // close button.
            if (w->isWindow() || w->parentWidget() != &dialog)
                continue;
            QVERIFY2(dialog.rect().contains(w->geometry()), qPrintable(w->objectName()));
            if (w != dialog.BitBtn1 && w != dialog.Image1)
                QVERIFY2(!w->geometry().intersects(dialog.BitBtn1->geometry()),
                         qPrintable(w->objectName()));
        }
    }

    // The system line is shown whole: on one line where it fits, else wrapped above the
    // compiler line, the release notes giving up the room, the box keeping its size.
    void systemLineShownWhole_data() {
        // oneLine says whether the text should fit the 272-pixel label on one line.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short") << "Some Linux (Version 5.10, Build 205, 64-bit Edition)" << true;
        QTest::newRow("a distribution with its release")
            << "Debian GNU/Linux 12 (bookworm) (Version 6.18, Build 44, 64-bit Edition)" << false;
        QTest::newRow("longer still")
            << "Ubuntu 24.04.1 LTS Noble Numbat with a long vendor suffix of the distribution "
               "(Version 6.8, Build 0, 64-bit Edition)"
            << false;
    }

    // ShowSystemDescription is called after construction, so it must redo the layout itself; the
    // box is shown so fonts and sizes are final.
    void systemLineShownWhole() {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        serveNewer();
        TfrmAbout102 dialog;
        dialog.ShowSystemDescription(text);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLabel* label = dialog.lblWindowsVersion;

        QCOMPARE(label->text(), text);
        QCOMPARE(label->accessibleName(), text);
        QCOMPARE(dialog.size(), QSize(450, 288));
        QCOMPARE(label->x(), 170);
        QCOMPARE(label->width(), 272);
        if (oneLine) {
            QVERIFY(!label->wordWrap());
            QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());
            // On one line the memo spans y 80 to 217 (80 + 137), the label sits at 223 and the
            // compiler line at 239.
            QCOMPARE(label->y(), 223);
            QCOMPARE(dialog.memNews->geometry(), QRect(170, 80, 272, 137));
        } else {
            QVERIFY(label->wordWrap());
            // Wrapped text uses an 11-pixel font and needs at least two lines, taken from the
            // memo, which shrinks below 137 but keeps at least 60 pixels.
            QCOMPARE(label->font().pixelSize(), 11);
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            QVERIFY(label->height() >= 2 * label->fontMetrics().height());
            QVERIFY(dialog.memNews->height() < 137);
            QVERIFY(dialog.memNews->height() >= 60);
        }
        // Clear of its neighbours and inside the box.
        QVERIFY(dialog.rect().contains(label->geometry()));
        for (QWidget* w :
             {static_cast<QWidget*>(dialog.memNews),
              static_cast<QWidget*>(dialog.lblCompilerVersion),
              static_cast<QWidget*>(dialog.lblWebSite), static_cast<QWidget*>(dialog.bbtEula),
              static_cast<QWidget*>(dialog.BitBtn1)})
            QVERIFY2(!label->geometry().intersects(w->geometry()), qPrintable(w->objectName()));
        // The compiler line stays at 239 in both layouts; the wrapped system line grows upward
        // into the memo's room.
        QCOMPARE(dialog.lblCompilerVersion->y(), 239);
        // Going back to a short text restores the layout.
        dialog.ShowSystemDescription(QStringLiteral("X (Version 4.0, Build 0, 64-bit Edition)"));
        QCOMPARE(label->y(), 223);
        QCOMPARE(dialog.memNews->geometry(), QRect(170, 80, 272, 137));
    }

    // lblNewVersion is in the tab chain only when a newer version is announced; a hidden label is
    // skipped.
    void keyboardAndScreenReaderReachEveryControl_data() {
        QTest::addColumn<bool>("announced");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("newer version")
            << true << QStringList{"BitBtn1",    "memNews",       "bbtEula", "imgDonate",
                                   "lblWebSite", "lblNewVersion", "BitBtn1"};
        QTest::newRow("no newer version")
            << false
            << QStringList{"BitBtn1", "memNews", "bbtEula", "imgDonate", "lblWebSite", "BitBtn1"};
    }

    // Close has focus when the box opens; each step records the focused widget and presses Tab, so
    // the chain ends back on BitBtn1 when the cycle closes.
    void keyboardAndScreenReaderReachEveryControl() {
        QFETCH(bool, announced);
        QFETCH(QStringList, chain);
        if (announced)
            serveNewer();
        else
            serveDescriptor("[file1]\nnewversion=0.1\n");
        TfrmAbout102 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));

        QStringList visited;
        for (int i = 0; i < chain.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            visited.append(focus->objectName());
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, chain);

        // What a screen reader announces, and the action it offers, for each control.
        const struct {
            QWidget* widget;
            QAccessible::Role role;
            QString name;
        } expected[] = {
            {dialog.BitBtn1, QAccessible::Button, QStringLiteral("Close")},
            {dialog.bbtEula, QAccessible::Button, QStringLiteral("E.U.L.A.")},
            {dialog.imgDonate, QAccessible::Link, QStringLiteral("Donate")},
            {dialog.lblWebSite, QAccessible::Link, QStringLiteral(VANTREEL_WEB_HOST)},
            {dialog.lblNewVersion, QAccessible::ButtonMenu,
             QStringLiteral("New version available")},
        };
        for (const auto& e : expected) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(e.widget);
            QVERIFY(iface);
            QCOMPARE(iface->role(), e.role);
            // The close button's text holds an ampersand for its shortcut, which the accessible
            // name may keep, so it is removed before comparing.
            QVERIFY2(iface->text(QAccessible::Name).remove(QLatin1Char('&')) == e.name,
                     qPrintable(iface->text(QAccessible::Name)));
            QVERIFY(iface->actionInterface());
            QVERIFY(iface->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
        }
        QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(dialog.memNews);
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Version History"));
        // The memo's accessible name comes from its buddy label, the version-history caption.
        QCOMPARE(dialog.lblVersionHistory->buddy(), dialog.memNews);
    }

    // Three controls times three ways of pressing them give nine rows; the web-site label opens
    // the documentation page, not the bare host.
    void linksOpenTheirPages_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("address");
        const QString web = QStringLiteral("https://" VANTREEL_WEB_HOST);
        const QString docs = web + QStringLiteral("/wiki/doku.php");
        const QString eula = web + QStringLiteral("/wiki/doku.php?id=start:utils:eula");
        const QString donate = QStringLiteral(
            "https://" VANTREEL_PAYMENT_HOST
            "/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=" VANTREEL_DONATE_BUTTON_ID);
        for (const QString& how : {QStringLiteral("mouse"), QStringLiteral("keyboard"),
                                   QStringLiteral("screen reader")}) {
            QTest::addRow("web site by %s", qPrintable(how)) << "lblWebSite" << how << docs;
            QTest::addRow("donation by %s", qPrintable(how)) << "imgDonate" << how << donate;
            QTest::addRow("licence by %s", qPrintable(how)) << "bbtEula" << how << eula;
        }
    }

    // Presses the control by mouse in its middle, by Space with tab focus, or by the accessible
    // press action, and expects exactly one URL.
    void linksOpenTheirPages() {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(QString, address);
        TfrmAbout102 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* w = dialog.findChild<QWidget*>(control);
        QVERIFY(w);
        if (how == QLatin1String("mouse")) {
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        } else if (how == QLatin1String("keyboard")) {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key_Space);
        } else {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        // A push button's accessible press animates the click, which lands a moment later.
        QTRY_COMPARE(m_opened, QList<QUrl>{QUrl(address)});
        // Also compared as a string, so a URL that only compares equal after normalising would
        // still fail.
        QCOMPARE(m_opened.first().toString(), address);
        // Opening a link leaves the box open.
        QVERIFY(dialog.isVisible());
    }

    // A left click anywhere opens the menu under the label's bottom-left corner, a context-menu
    // event opens it at the pointer, and Return opens it from the keyboard.
    void newVersionMenuOpensAtTheLabel() {
        serveNewer();
        TfrmAbout102 dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        TClickLabel* label = dialog.lblNewVersion;
        QMenu* menu = dialog.pmNewVersion;

        // The click lands near the right edge, yet the menu still opens at the label's bottom-left
        // corner.
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(label->width() - 3, 4));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), label->mapToGlobal(QPoint(0, label->height())));
        menu->hide();

        // Sent directly as an event, so no real right-click is needed; the menu must open at the
        // event's global position.
        QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 5),
                                label->mapToGlobal(QPoint(20, 5)));
        QApplication::sendEvent(label, &right);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), label->mapToGlobal(QPoint(20, 5)));
        menu->hide();

        label->setFocus(Qt::TabFocusReason);
        QTest::keyClick(label, Qt::Key_Return);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions(), (QList<QAction*>{dialog.menSetup, dialog.menCAB}));
        menu->hide();
    }

    // route is the request target as sent and saved the name found in Downloads; only the last
    // part of runbefore is used, blanks and hashes are percent-encoded in the request and kept
    // literally on disk.
    void downloadSavesIntoDownloads_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("runBefore");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("saved");
        QTest::newRow("installer from a Windows path")
            << "menSetup" << QByteArray("C:\\dist\\Install.exe") << "/files/Install.exe"
            << "Install.exe";
        QTest::newRow("installer climbing out stays in Downloads")
            << "menSetup" << QByteArray("../../Setup.exe") << "/files/Setup.exe"
            << "Setup.exe";
        QTest::newRow("installer with a blank and a hash")
            << "menSetup" << QByteArray("dist/Set up #2.exe") << "/files/Set%20up%20%232.exe"
            << "Set up #2.exe";
        QTest::newRow("executable only, without an installer")
            << "menCAB" << QByteArray() << "/files/tst_aboutbox.CAB"
            << "tst_aboutbox.CAB";
    }

    // Downloads must not exist before the first download, which has to create it.
    void downloadSavesIntoDownloads() {
        QFETCH(QString, item);
        QFETCH(QByteArray, runBefore);
        QFETCH(QString, route);
        QFETCH(QString, saved);
        serveNewer(runBefore);
        const QByteArray body = "package bytes for " + saved.toUtf8();
        serveFile(route, body);
        QVERIFY(!QFileInfo::exists(m_downloads)); // created by the first download

        TfrmAbout102 dialog;
        dialog.show();
        auto* action = dialog.findChild<QAction*>(item);
        QVERIFY(action && action->isEnabled());
        // No is answered, so after success nothing is revealed.
        const auto seen = AnswerBox(QMessageBox::No);
        action->trigger();

        QCOMPARE(seen->count, 1);
        QCOMPARE(seen->text,
                 QStringLiteral("File downloaded successfuly.\nOpen the download folder ?"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(m_server->requestTargets().last(), route);
        QCOMPARE(entries(m_downloads), QStringList{saved});
        QCOMPARE(contents(QDir(m_downloads).filePath(saved)), body);
        // Where the name taken as a path would have led.
        const QString naive = QDir::cleanPath(m_downloads + QLatin1Char('/') +
                                              QString::fromUtf8(runBefore).replace('\\', '/'));
        if (!runBefore.isEmpty() && naive != QDir(m_downloads).filePath(saved))
            QVERIFY2(!QFileInfo::exists(naive), qPrintable(naive));
        QVERIFY(dialog.isVisible());
        // No: nothing is revealed.
        QVERIFY(!QFileInfo::exists(g_env->xdgOpenLog));
        QVERIFY(m_fakeFileManager.shown.isEmpty());
    }

    // A NUL ends the descriptor's value, so the installer is asked for and saved under the name
    // in front of it; the user's file of that name changes only when the download succeeds.
    void installerNameEndsAtNul_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("downloaded") << 200;
        QTest::newRow("not found") << 404;
    }

    // 19 bytes of name, the NUL and ".new" give the explicit length 24, which keeps the bytes
    // after the NUL in the descriptor.
    void installerNameEndsAtNul() {
        QFETCH(int, status);
        serveNewer(QByteArray("C:\\dist\\Install.exe\0.new", 24));
        serveFile(QStringLiteral("/files/Install.exe"), "the new installer", status);
        const QString earlier = userInstaller();
        QVERIFY(!earlier.isEmpty());

        TfrmAbout102 dialog;
        QVERIFY(dialog.menSetup->isEnabled());
        // Success asks a question, answered No; the 404 case shows an error box with only Ok.
        const auto seen = AnswerBox(status == 200 ? QMessageBox::No : QMessageBox::Ok);
        dialog.menSetup->trigger();

        QCOMPARE(m_server->requestTargets().last(), QStringLiteral("/files/Install.exe"));
        QCOMPARE(seen->count, 1);
        QCOMPARE(seen->icon, status == 200 ? QMessageBox::Question : QMessageBox::Critical);
        // Only Install.exe remains, so neither outcome leaves a temporary or second file beside
        // it.
        QCOMPARE(entries(m_downloads), QStringList{QStringLiteral("Install.exe")});
        QCOMPARE(contents(earlier), status == 200 ? QByteArray("the new installer")
                                                  : QByteArray("the user's own copy"));
    }

    // The new version's download has no size limit of its own; a disk that fills up on the way
    // (here the process's file-size limit, whose signal is ignored, so that writes fail as on a
    // full disk) is reported as a failure and leaves no partial file, nor a changed older one.
    void fullDiskIsReported() {
        // A 1 MiB body against a 64 KiB limit makes the write fail partway through.
        serveNewer();
        serveFile(QStringLiteral("/files/Install.exe"), QByteArray(1024 * 1024, 'i'));
        const QString earlier = userInstaller();
        QVERIFY(!earlier.isEmpty());

        TfrmAbout102 dialog;
        dialog.show();
        const auto seen = AnswerBox(QMessageBox::Ok);
        {
            // The limit lives only in this block, so it is lifted before the assertions read and
            // compare files.
            const vt_test::FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.Active());
            dialog.menSetup->trigger();
        }

        QCOMPARE(seen->count, 1);
        QCOMPARE(seen->text, QStringLiteral("Unable to download the new version"));
        // The earlier file is still the only entry and still holds its old text, so no partial
        // download replaced it.
        QCOMPARE(entries(m_downloads), QStringList{QStringLiteral("Install.exe")});
        QCOMPARE(contents(earlier), QByteArray("the user's own copy"));
        QVERIFY(dialog.isVisible());
    }

    // "C:\dist\" ends with a separator and names no file, so the installer item is disabled.
    void installerMenuCannotBeChosenWithoutAName() {
        serveNewer("C:\\dist\\");
        TfrmAbout102 dialog;
        QVERIFY(!dialog.menSetup->isEnabled());
        const int requests = m_server->requestTargets().size();
        // QAction::trigger does nothing on a disabled action, so no request is made and Downloads
        // is never created.
        dialog.menSetup->trigger(); // a disabled action does nothing
        QCOMPARE(m_server->requestTargets().size(), requests);
        QVERIFY(!QFileInfo::exists(m_downloads));
    }

    void failedDownloadIsReported_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("cutShort");
        QTest::addColumn<bool>("refused");
        QTest::newRow("not found") << 404 << false << false;
        QTest::newRow("server error") << 500 << false << false;
        QTest::newRow("cut short") << 200 << true << false;
        QTest::newRow("refused") << 200 << false << true;
    }

    // In the refused row the base is switched only after construction, so the check succeeds and
    // only the download fails.
    void failedDownloadIsReported() {
        QFETCH(int, status);
        QFETCH(bool, cutShort);
        QFETCH(bool, refused);
        serveNewer();
        LoopbackHttpServer::Response r;
        r.status = status;
        r.cutShort = cutShort;
        r.body = QByteArray(2048, 'p');
        m_server->setRoute(QStringLiteral("/files/Install.exe"), r);

        TfrmAbout102 dialog;
        dialog.show();
        QVERIFY(!dialog.lblNewVersion->isHidden());
        if (refused)
            SetDownloadBaseOverride(
                LoopbackHttpServer::refusedUrl(QStringLiteral("/files/")).toString());
        const auto seen = AnswerBox(QMessageBox::Ok);
        dialog.menSetup->trigger();

        QCOMPARE(seen->count, 1);
        QCOMPARE(seen->text, QStringLiteral("Unable to download the new version"));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(seen->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // An empty listing means the folder is either absent or empty; no partial file is kept.
        QCOMPARE(entries(m_downloads), QStringList());
        QVERIFY(dialog.isVisible());
    }

    // A failed download leaves the user's earlier file of the same name as it was.
    void failedDownloadKeepsAnEarlierFile() {
        serveNewer();
        serveFile(QStringLiteral("/files/Install.exe"), "gone", 404);
        const QString earlier = userInstaller();
        QVERIFY(!earlier.isEmpty());

        TfrmAbout102 dialog;
        const auto seen = AnswerBox(QMessageBox::Ok);
        dialog.menSetup->trigger();
        QCOMPARE(seen->text, QStringLiteral("Unable to download the new version"));
        QCOMPARE(entries(m_downloads), QStringList{QStringLiteral("Install.exe")});
        QCOMPARE(contents(earlier), QByteArray("the user's own copy"));
    }

    // The box is built while the base still names the loopback server, so the check is answered
    // there; only the download then goes to the stalling server.
    void cancelledDownloadLeavesNothing() {
        serveNewer();
        TfrmAbout102 dialog;
        dialog.show();
        StallingServer stalling;
        SetDownloadBaseOverride(stalling.base());

        // The default locale formats the counts as the program does, for example "4,096 of
        // 1,000,000" in an English locale.
        const QLocale locale;
        const QString received = locale.toString(StallingServer::Sent);
        const QString total = locale.toString(StallingServer::Announced);
        auto shownText = std::make_shared<QString>();
        // Cancel is clicked only once the progress text shows the 4096 received bytes, which
        // proves progress was displayed before cancelling.
        WhenModal([shownText, received, total](QWidget* w) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->labelText().contains(received))
                return false;
            *shownText = progress->labelText();
            for (QPushButton* b : progress->findChildren<QPushButton*>()) {
                if (b->text() == QLatin1String("Cancel")) {
                    b->click();
                    return true;
                }
            }
            return false;
        });
        const auto seen = AnswerBox(QMessageBox::Ok);
        dialog.menSetup->trigger();

        QCOMPARE(*shownText, QStringLiteral("Downloading Install.exe: %1 of %2 bytes received")
                                 .arg(received, total));
        // Cancelling shows no message box and leaves no file in Downloads.
        QCOMPARE(seen->count, 0); // cancelling is no failure to report
        QCOMPARE(entries(m_downloads), QStringList());
        QVERIFY(dialog.isVisible());
    }

    // The service name is claimed on the fake connection; the program's own connection is on the
    // same private bus and finds it.
    void revealShowsTheFileInTheFileManager() {
        QVERIFY(m_fakeBus.registerService(fmService()));
        // The program's own connection is on the same private bus and sees the service.
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(fmService()));
        serveNewer("Install me.exe");
        serveFile(QStringLiteral("/files/Install%20me.exe"), "setup");

        TfrmAbout102 dialog;
        dialog.show();
        const auto seen = AnswerBox(QMessageBox::Yes);
        dialog.menSetup->trigger();

        QCOMPARE(seen->count, 1);
        QTRY_COMPARE(m_fakeFileManager.shown.size(), 1);
        // Fully encoded, the blank becomes %20; ShowItems must get exactly this one file URI.
        const QString uri = QUrl::fromLocalFile(m_downloads + QStringLiteral("/Install me.exe"))
                                .toString(QUrl::FullyEncoded);
        QVERIFY(uri.contains(QStringLiteral("Install%20me.exe")));
        QCOMPARE(m_fakeFileManager.shown.first(), QStringList{uri});
    }

    // With no file-manager service on the bus the program runs xdg-open from PATH; the log must
    // hold the Downloads folder alone, not the file.
    void revealFallsBackToXdgOpen() {
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(fmService()));
        serveNewer();
        serveFile(QStringLiteral("/files/Install.exe"), "setup");

        TfrmAbout102 dialog;
        dialog.show();
        const auto seen = AnswerBox(QMessageBox::Yes);
        dialog.menSetup->trigger();

        QCOMPARE(seen->count, 1);
        // QTRY because the program does not wait for xdg-open to finish.
        QTRY_VERIFY(QFileInfo::exists(g_env->xdgOpenLog));
        QTRY_COMPARE(contents(g_env->xdgOpenLog), m_downloads.toLocal8Bit() + '\n');
        QVERIFY(m_fakeFileManager.shown.isEmpty());
    }

    // ShowAbout runs the box modally; the watcher waits until it is visible, records its title,
    // focused widget and announcement, then closes it.
    void showAboutOpensModallyWithCloseFocused() {
        serveNewer();
        auto seen = std::make_shared<QStringList>();
        WhenModal([seen](QWidget* w) {
            auto* dialog = qobject_cast<TfrmAbout102*>(w);
            if (!dialog || !dialog->isVisible())
                return false;
            *seen << dialog->windowTitle() << dialog->focusWidget()->objectName();
            *seen << (dialog->lblNewVersion->isVisible() ? "announced" : "silent");
            dialog->BitBtn1->click();
            return true;
        });
        ShowAbout();
        QCOMPARE(*seen, (QStringList{"About", "BitBtn1", "announced"}));
        QCOMPARE(m_server->requestTargets(),
                 QStringList{QStringLiteral("/files/tst_aboutbox.INF")});
        // After ShowAbout returns no modal widget is left and no about box remains a child of the
        // application object.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!qApp->findChild<TfrmAbout102*>());
    }
};

// The environment is built before QApplication so Qt reads the new HOME, TMPDIR, runtime folder
// and bus address; declared first, it is destroyed last, so the bus outlives everything that uses
// it.
int main(int argc, char* argv[]) {
    TestEnvironment env;
    g_env = &env;
    QApplication app(argc, argv);
    // QStandardPaths test mode switches Qt's standard locations to their test-mode folders.
    QStandardPaths::setTestModeEnabled(true);
    TestAboutBox test;
    // Records this file's source folder for QFINDTESTDATA.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aboutbox.moc"
