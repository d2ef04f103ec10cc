/*
 * Runs DownloadFile on a worker thread while a window-modal progress dialog is shown. The worker's
 * progress callback stores byte counts in a shared TransferState and returns the negated cancel
 * flag. A GUI-thread timer reads those counts every kRefreshIntervalMs to update the label and
 * bar. A local event loop keeps the windows painting and quits when the thread finishes.
 */
#include "about/DownloadProgress.h"

#include "about/DownloadHelpers.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kRefreshIntervalMs = 100;
// For example, 1,500,000,000 of 3,000,000,000 bytes sets the bar to 500; raw byte counts past
// INT_MAX would not fit the bar's int.
constexpr int kScale = 1000; // the bar counts thousandths, so files past 2 GB still fit

struct TransferState {
    std::atomic<qint64> received{0};
    std::atomic<qint64> total{-1};
    std::atomic<bool> cancel{false};
    // ok is not atomic: the worker writes it once, and the GUI thread reads it only after wait().
    bool ok = false;
};

QString progressText(const QString& fileName, qint64 received, qint64 total) {
    const QLocale locale;
    if (total > 0) {
        return QStringLiteral("Downloading %1: %2 of %3 bytes received")
            .arg(fileName, locale.toString(received), locale.toString(total));
    }
    return QStringLiteral("Downloading %1: %2 bytes received")
        .arg(fileName, locale.toString(received));
}

} // namespace

TDownloadOutcome DownloadWithProgress(QWidget* parent, const QString& url,
                                      const QString& destination) {
    const QString fileName = QFileInfo(destination).fileName();
    auto state = std::make_shared<TransferState>();

    QProgressDialog progress(parent);
    progress.setObjectName(QStringLiteral("DownloadProgress"));
    progress.setWindowTitle(QGuiApplication::applicationDisplayName());
    progress.setLabelText(progressText(fileName, 0, -1));
    progress.setCancelButtonText(QStringLiteral("Cancel"));
    progress.setAccessibleName(QStringLiteral("Download progress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    // With both off, reaching the maximum neither hides nor resets the dialog; it is hidden only
    // after the worker ends.
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    // An empty range shows a busy bar until a total is known; refresh switches to 0..kScale on the
    // first positive total.
    progress.setRange(0, 0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [state] { state->cancel = true; });

    const auto refresh = [&progress, state, fileName] {
        const qint64 received = state->received;
        const qint64 total = state->total;
        progress.setLabelText(progressText(fileName, received, total));
        if (total > 0) {
            progress.setRange(0, kScale);
            progress.setValue(int(qBound<qint64>(0, received * kScale / total, qint64(kScale))));
        }
    };
    QTimer refresher;
    refresher.setInterval(kRefreshIntervalMs);
    QObject::connect(&refresher, &QTimer::timeout, &progress, refresh);

    std::unique_ptr<QThread> worker(QThread::create([state, url, destination] {
        DownloadControl control;
        control.connectTimeoutMs = kConnectTimeoutMs;
        // No overall limit: a large package on a slow line may take long, and the user can
        // cancel.
        control.totalTimeoutMs = 0;
        control.onProgress = [state](qint64 received, qint64 total) {
            state->received = received;
            state->total = total;
            return !state->cancel;
        };
        state->ok = DownloadFile(url, destination, control);
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    progress.show();
    refresher.start();
    loop.exec();
    worker->wait();
    refresher.stop();
    progress.hide();

    if (state->ok)
        return TDownloadOutcome::Done;
    // A transfer that completed is Done even if Cancel was pressed too late; otherwise a set
    // cancel flag makes it Cancelled.
    return state->cancel ? TDownloadOutcome::Cancelled : TDownloadOutcome::Failed;
}
