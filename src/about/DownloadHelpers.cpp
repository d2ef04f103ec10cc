#include "about/DownloadHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

struct CurlEasyFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlMultiFree {
    void operator()(CURLM* h) const { curl_multi_cleanup(h); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiFree>;

bool CurlReady() {
    // Once per process, before any thread starts a transfer; never cleaned up, as other
    // threads may still be inside a transfer while the process ends.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool IsLoopbackHost(const QString& host) {
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}

// https anywhere; http only to this machine's loopback, which is what the tests serve from.
// Names under .invalid and .example never designate a real host (RFC 6761, RFC 2606), so they
// are refused without a lookup that would only leave the machine to be told so. The build's
// default hosts are such names: a build made without real hosts sends nothing at all.
bool IsAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString host = url.host().toLower();
    for (const QLatin1String reserved : {QLatin1String("invalid"), QLatin1String("example")}) {
        if (host == reserved || host.endsWith(QLatin1Char('.') + reserved))
            return false;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && IsLoopbackHost(host);
}

// What goes on the wire: the URL as given, with only the characters that may not stand in a
// URL at all (blanks, controls, quotes, angle brackets, non-ASCII) percent-encoded. Reserved
// characters such as "&", "#" and "%" are left as they are, so a "#" still starts the
// fragment, which is never sent.
QByteArray RequestUrl(const QString& url) {
    static const QByteArray unsafe = " \"<>\\^`{|}";
    const QByteArray utf8 = url.trimmed().toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || unsafe.contains(c)) {
            out += '%';
            out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

struct Sink {
    QFile* file = nullptr;
    bool writeFailed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    if (sink->file->write(data, n) != n) {
        sink->writeFailed = true;
        return 0; // ends the transfer with a write error
    }
    return size_t(n);
}

enum class HopResult { Done, Redirect, Failed, Cancelled };

using Clock = std::chrono::steady_clock;

// One request without following redirects: the caller decides whether a redirect's target
// may be fetched.
HopResult FetchOnce(const QByteArray& url, QFile& file, const DownloadControl& control,
                    Clock::time_point deadline, bool hasDeadline, QByteArray* location) {
    CurlEasy easy(curl_easy_init());
    CurlMulti multi(curl_multi_init());
    if (!easy || !multi)
        return HopResult::Failed;
    Sink sink{&file, false};
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Without this, a time-out or a cancel during the name look-up still waits for the
    // resolver thread to finish, which with a resolver that does not answer takes as long as
    // the system's own DNS time-outs: the time-outs above and Cancel would not hold. The
    // abandoned look-up ends on its own and frees what it holds.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, control.connectTimeoutMs)));
    // A proxy named in the environment is used as the system's settings would have it, but
    // never for this machine's own loopback, which must not leave it.
    if (IsLoopbackHost(QUrl::fromEncoded(url, QUrl::TolerantMode).host().toLower()))
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    if (hasDeadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return HopResult::Failed;
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(left));
    }
    if (curl_multi_add_handle(multi.get(), h) != CURLM_OK)
        return HopResult::Failed;

    // Driven by hand rather than by curl_easy_perform, so that a cancel is seen within a
    // tenth of a second even while nothing arrives.
    HopResult result = HopResult::Failed;
    bool cancelled = false;
    for (int running = 1; running;) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (control.onProgress) {
            curl_off_t received = 0;
            curl_off_t total = -1;
            curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
            curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
            if (!control.onProgress(qint64(received), total < 0 ? -1 : qint64(total))) {
                cancelled = true;
                break;
            }
        }
        if (running && curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr) != CURLM_OK)
            break;
    }
    if (!cancelled) {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != h || msg->data.result != CURLE_OK)
                continue;
            long status = 0;
            curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
            if (status >= 200 && status <= 299 && !sink.writeFailed) {
                result = HopResult::Done;
            } else if (status >= 300 && status <= 399) {
                char* target = nullptr;
                curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &target);
                if (target && *target) {
                    *location = QByteArray(target);
                    result = HopResult::Redirect;
                }
            }
        }
    }
    curl_multi_remove_handle(multi.get(), h);
    return cancelled ? HopResult::Cancelled : result;
}

bool Download(const QString& url, const QString& destination, const DownloadControl& control) {
    if (destination.isEmpty() || !CurlReady())
        return false;
    QUrl current(url.trimmed(), QUrl::TolerantMode);
    QByteArray wire = RequestUrl(url);
    if (!IsAllowedUrl(current))
        return false;

    const QString partName = destination + QStringLiteral(".part");
    QFile part(partName);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Whatever happens below, no partial body stays behind.
    struct PartGuard {
        QFile& file;
        bool keep = false;
        ~PartGuard() {
            if (!keep) {
                file.close();
                file.remove();
            }
        }
    } guard{part};

    const bool hasDeadline = control.totalTimeoutMs > 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(control.totalTimeoutMs);
    constexpr int MaxRedirects = 10;
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        QByteArray location;
        switch (FetchOnce(wire, part, control, deadline, hasDeadline, &location)) {
        case HopResult::Done: {
            if (!part.flush())
                return false;
            part.close();
            // rename(2) replaces an older file of the same name in one step.
            if (std::rename(QFile::encodeName(partName).constData(),
                            QFile::encodeName(destination).constData()) != 0)
                return false;
            guard.keep = true;
            return true;
        }
        case HopResult::Redirect: {
            const QUrl next = current.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
            if (!IsAllowedRedirect(current, next))
                return false;
            current = next;
            wire = next.toEncoded();
            // The redirect's own body, if any was kept, is not part of the answer.
            if (!part.resize(0) || !part.seek(0))
                return false;
            break;
        }
        case HopResult::Failed:
        case HopResult::Cancelled:
            return false;
        }
    }
    return false;
}

} // namespace

namespace {
// Any spelling of this machine that a URL may use: loopback, the "any" addresses, which
// connect here too, IPv4 loopback mapped into IPv6, and the reserved .localhost names.
bool IsThisMachine(const QUrl& url) {
    const QString host = url.host().toLower();
    if (IsLoopbackHost(host) || host == QLatin1String("0.0.0.0") || host == QLatin1String("::") ||
        host.endsWith(QLatin1String(".localhost")))
        return true;
    return host.startsWith(QLatin1String("::ffff:")) && IsLoopbackHost(host.mid(7));
}
} // namespace

bool IsAllowedRedirect(const QUrl& from, const QUrl& to) {
    if (!IsAllowedUrl(to))
        return false;
    // A server elsewhere must not be able to point the program at a service on this machine.
    return IsThisMachine(from) || !IsThisMachine(to);
}

bool DownloadFile(const QString& url, const QString& destination) {
    return DownloadFile(url, destination, DownloadControl{});
}

bool DownloadFile(const QString& url, const QString& destination, const DownloadControl& control) {
    try {
        return Download(url, destination, control);
    } catch (...) {
        return false;
    }
}

QString MakeTempFileName(const QString& prefix, bool keep) {
    QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QString start = prefix.left(3);
    start.remove(QLatin1Char('/'));
    start.remove(QChar(0));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 number = QRandomGenerator::global()->generate();
        const QString name =
            folder + start +
            QString::number(number, 16).toUpper().rightJustified(8, QLatin1Char('0')) +
            QStringLiteral(".tmp");
        QFile file(name);
        // NewOnly fails when the name exists, so two callers never get the same name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            if (!keep)
                file.remove();
            return name;
        }
        if (!file.exists())
            return {}; // the folder refuses new files: another number will not help
    }
    return {};
}

QString ChangeFileExt(const QString& fileName, const QString& extension) {
    const qsizetype folderEnd =
        qMax(fileName.lastIndexOf(QLatin1Char('/')),
             qMax(fileName.lastIndexOf(QLatin1Char('\\')), fileName.lastIndexOf(QLatin1Char(':'))));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > folderEnd)
        return fileName.left(dot) + extension;
    return fileName + extension;
}

QString MakeTempFileNameWithExt(const QString& extension) {
    const QString name = MakeTempFileName(QString(), false);
    if (name.isEmpty())
        return {};
    return ChangeFileExt(name, extension);
}
