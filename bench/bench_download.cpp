// What a server that sends far more than the program uses costs: the about box's update check
// against a huge update descriptor (time to open the box, peak resident memory), and the usage
// request against a huge answer (time, bytes taken from the server, largest temporary file).
// Both are served from a loopback server in this process that makes its answers on the fly.
//
//   bench_download [DESCRIPTOR_MB [USAGE_MB]]      (defaults 1000 and 1000)

#include "../tests/about/support_httpserver.cpp"

#include "BenchSupport.h"
#include "about/ClickLabel.h"
#include "about/logic/uAboutLinks.h"
#include "about/uAbout102.h"
#include "about/uIncMatomo.h"
#include "platform/widgets/ErrorHandler.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Bytes held by the files in folder now.
qint64 FolderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The temporary files of both requests land in a folder of the bench's own.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 2;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    TApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    const qint64 descriptorMb = args.size() > 1 ? args[1].toLongLong() : 1000;
    const qint64 usageMb = args.size() > 2 ? args[2].toLongLong() : 1000;

    LoopbackHttpServer server;
    LoopbackHttpServer::Response descriptor;
    descriptor.body = "[file1]\nnewversion=65535.0\n[update]\ndescr=Notes\n";
    descriptor.filler = "; " + QByteArray(61, 'x') + '\n';
    descriptor.totalSize = descriptorMb * 1000 * 1000;
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    server.setRoute(QStringLiteral("/files/%1.INF").arg(exe), descriptor);
    SetDownloadBaseOverride(server.url(QStringLiteral("/files/")).toString());

    bench::resetPeak();
    const long before = bench::statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    bool announced = false;
    {
        TfrmAbout102 dialog;
        announced = !dialog.lblNewVersion->isHidden();
    }
    const double checkMs = double(timer.nsecsElapsed()) / 1e6;
    const long peak = bench::statusKb("VmHWM:");
    std::printf("update check, %lld MB descriptor: box built in %.0f ms, new version %s; "
                "resident before %ld kB, peak %ld kB\n",
                descriptorMb, checkMs, announced ? "shown" : "not shown", before, peak);
    std::printf("  server sent %.1f MB\n", double(server.bodyBytesSent()) / 1e6);

    const qint64 sentBefore = server.bodyBytesSent();
    LoopbackHttpServer::Response answer;
    answer.body = "<ok/>";
    answer.filler = QByteArray(64 * 1024, 'a');
    answer.totalSize = usageMb * 1000 * 1000;
    server.setRoute(QStringLiteral("/statistiques/piwik.php"), answer);
    SetUsageSiteBase(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    timer.restart();
    std::atomic<bool> done{false};
    SendUsageHit();
    std::thread waiter([&done] {
        WaitForUsageHits();
        done = true;
    });
    qint64 largest = 0;
    while (!done) {
        largest = qMax(largest, FolderBytes(tmp.path()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waiter.join();
    std::printf("usage request, %lld MB answer: ended after %.0f ms; server sent %.1f MB; "
                "largest temporary file seen %.1f MB; left behind %lld bytes\n",
                usageMb, double(timer.nsecsElapsed()) / 1e6,
                double(server.bodyBytesSent() - sentBefore) / 1e6, double(largest) / 1e6,
                FolderBytes(tmp.path()));
    return 0;
}
