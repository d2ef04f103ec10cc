// Opens a report through the main window's real Open command under the offscreen platform and
// reports the time from the file dialog's answer to the grid ready with its columns sized,
// and the process's peak memory.
//
//   bench_open REPORT [--date-format dd.MM.yyyy] [--time-format HH:mm:ss]

#include "BenchSupport.h"
#include "platform/base/Regional.h"
#include "platform/widgets/ErrorHandler.h"
#include "platform/widgets/TAdvStringGrid.h"
#include "viewer/uMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Vantreel"));
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_open REPORT [--date-format F] [--time-format F]\n");
        return 2;
    }
    const QString report = args[1];
    if (!QFileInfo(report).isFile()) {
        // The file dialog would answer with a message box that no one is there to close.
        std::fprintf(stderr, "bench_open: %s is not a file\n", qPrintable(report));
        return 2;
    }
    Regional::Instance().SetShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    Regional::Instance().SetLongTimeFormat(QStringLiteral("HH:mm:ss"));
    for (int i = 2; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--date-format"))
            Regional::Instance().SetShortDateFormat(args[i + 1]);
        if (args[i] == QLatin1String("--time-format"))
            Regional::Instance().SetLongTimeFormat(args[i + 1]);
    }

    TfrmMain w;
    w.show();
    QApplication::processEvents();
    const long baseKb = bench::statusKb("VmRSS:");

    QElapsedTimer clock;
    // Answer the file dialog; the clock starts with the answer.
    auto* poll = new QTimer(&app);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return;
        poll->stop();
        edit->setText(report);
        clock.start();
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    poll->start();
    w.bbtOpen->click();
    const qint64 ms = clock.elapsed();

    const long peakKb = bench::statusKb("VmHWM:");
    const double fileMb = QFileInfo(report).size() / 1048576.0;
    const int rows = w.Grid()->Grid().RowCount() - 1;
    std::printf("open: %lld ms, rows %d, file %.1f MB, peak RSS %.1f MB (%.2fx file), "
                "before open %.1f MB\n",
                static_cast<long long>(ms), rows, fileMb, peakKb / 1024.0, peakKb / 1024.0 / fileMb,
                baseKb / 1024.0);

    // The grid must answer for rows far down at once: scroll to the end and back.
    QElapsedTimer scroll;
    scroll.start();
    w.Grid()->scrollToBottom();
    QApplication::processEvents();
    w.Grid()->scrollToTop();
    QApplication::processEvents();
    std::printf("scroll to the end and back: %lld ms\n", static_cast<long long>(scroll.elapsed()));
    return rows > 0 ? 0 : 1;
}
