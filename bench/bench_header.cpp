// How long a report with a large header block takes to open, how long the Header tab takes to
// paint and to copy all its lines, and the peak memory: a header block may hold a line of
// megabytes (a selection list written on one line) or millions of lines.
//
//   bench_header REPORT      (make one with a long header line, for example:
//   python3 -c "print('03.11.2026     Display Application Logs     1\n\n' + 'x' * 20000000 +
//   '\n' + '-' * 40)" > /tmp/long-header.txt)
//   bench_header --lines TEXT [COUNT]
//                            a header block of COUNT lines (5,000,000 by default) that each hold
//                            TEXT ("" for empty lines), written to a temporary file first

#include "BenchSupport.h"
#include "platform/base/Regional.h"
#include "platform/widgets/ErrorHandler.h"
#include "viewer/uMain.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    QString report = args.value(1);
    QTemporaryDir dir;
    if (report == QStringLiteral("--lines") && args.size() >= 3) {
        const QByteArray line = args[2].toUtf8() + '\n';
        const long long count = args.size() >= 4 ? args[3].toLongLong() : 5'000'000;
        report = dir.filePath(QStringLiteral("header.txt"));
        QFile f(report);
        if (!dir.isValid() || count < 0 || !f.open(QIODevice::WriteOnly))
            return 1;
        f.write("03.11.2026          Display Application Logs          1\n\n");
        // Written a block at a time, so that making the file leaves the peak memory alone.
        QByteArray block;
        for (int i = 0; i < 65536; ++i)
            block += line;
        for (long long left = count; left > 0; left -= 65536)
            f.write(left >= 65536 ? block : line.repeated(static_cast<qsizetype>(left)));
        f.write(QByteArray(40, '-') + '\n');
        if (!f.flush())
            return 1;
    }
    if (report.isEmpty() || !QFileInfo(report).isFile()) {
        std::fprintf(stderr, "usage: bench_header REPORT | bench_header --lines TEXT [COUNT]\n");
        return 2;
    }
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));

    TfrmMain w;
    w.show();
    QApplication::processEvents();
    QElapsedTimer open;
    open.start();
    RunCommand([&] { w.OpenFile(report); });
    const qint64 openMs = open.elapsed();

    w.PageControl->setCurrentWidget(w.tshHeader);
    QApplication::processEvents();
    std::vector<qint64> paints;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer paint;
        paint.start();
        const QPixmap shot = w.memHeader->grab();
        paints.push_back(paint.elapsed());
        if (shot.isNull())
            return 1;
    }
    std::sort(paints.begin(), paints.end());
    const double openPeakMb = bench::statusKb("VmHWM:") / 1024.0;

    QElapsedTimer copy;
    copy.start();
    w.memHeader->selectAll();
    w.memHeader->CopySelection();
    const qint64 copyMs = copy.elapsed();
    const qsizetype copied = QGuiApplication::clipboard()->text().size();

    qsizetype longest = 0;
    for (const QString& line : w.HeaderLines())
        longest = std::max(longest, line.size());
    std::printf("open: %lld ms, %lld header lines, longest %lld characters, header tab paint: "
                "median %lld ms (of 5), peak RSS after open %.1f MB; select all + copy: %lld ms "
                "(%lld characters), peak RSS %.1f MB\n",
                static_cast<long long>(openMs), static_cast<long long>(w.HeaderLines().size()),
                static_cast<long long>(longest), static_cast<long long>(paints[paints.size() / 2]),
                openPeakMb, static_cast<long long>(copyMs), static_cast<long long>(copied),
                bench::statusKb("VmHWM:") / 1024.0);
    return 0;
}
