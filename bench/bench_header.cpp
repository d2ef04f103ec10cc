// How long the Header tab takes to paint after a report is opened: a header block may hold a
// line of megabytes (a selection list written on one line), and the tab is painted again at
// every expose.
//
//   bench_header REPORT      (make one with a long header line, for example:
//   python3 -c "print('03.11.2026     Display Application Logs     1\n\n' + 'x' * 20000000 +
//   '\n' + '-' * 40)" > /tmp/long-header.txt)

#include "BenchSupport.h"
#include "platform/base/Regional.h"
#include "platform/widgets/ErrorHandler.h"
#include "viewer/uMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2 || !QFileInfo(args[1]).isFile()) {
        std::fprintf(stderr, "usage: bench_header REPORT\n");
        return 2;
    }
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));

    TfrmMain w;
    w.show();
    QApplication::processEvents();
    QElapsedTimer open;
    open.start();
    RunCommand([&] { w.OpenFile(args[1]); });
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
    qsizetype longest = 0;
    for (const QString& line : w.HeaderLines())
        longest = std::max(longest, line.size());
    std::printf("open: %lld ms, longest header line %lld characters, header tab paint: median %lld "
                "ms (of 5), peak RSS %.1f MB\n",
                static_cast<long long>(openMs), static_cast<long long>(longest),
                static_cast<long long>(paints[paints.size() / 2]),
                bench::statusKb("VmHWM:") / 1024.0);
    return 0;
}
