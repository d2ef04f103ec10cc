#include "about/uIncMatomo.h"

#include "about/DownloadHelpers.h"
#include "about/logic/uUsageUrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The most of the analytics server's answer that is taken; a longer one ends the request.
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

class UsageHits {
public:
    ~UsageHits() { cancel(); }

    void start(const QString& url) {
        std::lock_guard lock(m_mutex);
        reapFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::thread worker([this, url, finished] {
            run(url);
            finished->store(true);
        });
        m_requests.push_back({std::move(worker), std::move(finished)});
    }

    void wait() {
        for (Request& r : takeAll())
            r.thread.join();
    }

    int cancel() {
        m_stop.store(true);
        wait();
        m_stop.store(false);
        return m_cancelled.exchange(0);
    }

    QString base() {
        std::lock_guard lock(m_mutex);
        return m_base;
    }
    void setBase(const QString& base) {
        std::lock_guard lock(m_mutex);
        m_base = base;
    }

private:
    struct Request {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void run(const QString& url) {
        // Nothing of the answer is used: it goes to a file of our own that is gone when the
        // request ends, and only its first bytes are taken at all.
        QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX.tmp"));
        if (!temp.open())
            return;
        bool stopped = false;
        DownloadControl control;
        control.maxBytes = kMaxAnswerBytes;
        control.onProgress = [this, &stopped](qint64, qint64) {
            stopped = m_stop.load();
            return !stopped;
        };
        DownloadIntoFile(url, temp, control);
        if (stopped)
            ++m_cancelled;
    }

    // Called with the mutex held: joins the threads that have ended, so that showing the
    // window many times does not pile up threads.
    void reapFinished() {
        for (auto it = m_requests.begin(); it != m_requests.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = m_requests.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::vector<Request> takeAll() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_requests, {});
    }

    std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cancelled{0};
    QString m_base;
};

UsageHits& Hits() {
    static UsageHits hits;
    return hits;
}

} // namespace

QString UsageSiteBase() {
    const QString base = Hits().base();
    if (!base.isEmpty())
        return base;
    // Port 1 on loopback: nothing listens there, so the request fails at once without leaving
    // the machine.
    if (QStandardPaths::isTestModeEnabled())
        return QStringLiteral("http://127.0.0.1:1");
    return DefaultUsageSiteBase();
}

void SetUsageSiteBase(const QString& base) {
    Hits().setBase(base);
}

void SendUsageHit() {
    // The name of the file that runs, as it stands: a renamed copy reports its own name.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    Hits().start(UsageHitUrl(UsageSiteBase(), QStringLiteral(VANTREEL_PROGRAMS_HOST), exe));
}

void WaitForUsageHits() {
    Hits().wait();
}

int CancelUsageHits() {
    return Hits().cancel();
}
