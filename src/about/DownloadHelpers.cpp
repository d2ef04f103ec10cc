#include "about/DownloadHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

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

// The host as the resolver will see it: lower case, and without the trailing dot of a fully
// qualified name, which names the same host ("localhost." is localhost) but would slip past
// every comparison below. What is left is parsed again, so that "127.1." reads as 127.0.0.1
// as "127.1" does.
QString HostOf(const QUrl& url) {
    QString host = url.host().toLower();
    if (!host.endsWith(QLatin1Char('.')))
        return host;
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    QUrl bare;
    bare.setHost(host);
    return bare.host().toLower();
}

// https anywhere; http only to this machine's loopback, which is what the tests serve from.
// Names under .invalid and .example never designate a real host (RFC 6761, RFC 2606), so they
// are refused without a lookup that would only leave the machine to be told so. The build's
// default hosts are such names: a build made without real hosts sends nothing at all.
bool IsAllowedUrl(const QUrl& url) {
    const QString host = HostOf(url);
    if (!url.isValid() || host.isEmpty())
        return false;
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

// Where the body goes: a file descriptor written from its start, and how much may arrive.
struct Sink {
    int fd = -1;
    qint64 maxBytes = -1;
    qint64 written = 0;
    bool writeFailed = false;
    bool tooLong = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    if (sink->maxBytes >= 0 && sink->written + n > sink->maxBytes) {
        sink->tooLong = true;
        return 0; // ends the transfer with a write error
    }
    for (qint64 done = 0; done < n;) {
        const ssize_t w = ::write(sink->fd, data + done, size_t(n - done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A full disk, a file-size limit, an I/O error: the transfer cannot succeed.
            sink->writeFailed = true;
            return 0;
        }
        done += w;
    }
    sink->written += n;
    return size_t(n);
}

enum class HopResult { Done, Redirect, Failed, Cancelled };

using Clock = std::chrono::steady_clock;

// One request without following redirects: the caller decides whether a redirect's target
// may be fetched.
HopResult FetchOnce(const QByteArray& url, Sink& sink, const DownloadControl& control,
                    Clock::time_point deadline, bool hasDeadline, QByteArray* location) {
    CurlEasy easy(curl_easy_init());
    CurlMulti multi(curl_multi_init());
    if (!easy || !multi)
        return HopResult::Failed;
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
    if (IsLoopbackHost(HostOf(QUrl::fromEncoded(url, QUrl::TolerantMode))))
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
            if (status >= 200 && status <= 299 && !sink.writeFailed && !sink.tooLong) {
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

// Empties the file and puts its offset back at the start.
bool Rewind(int fd) {
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
}

// The whole transfer, redirects included, into fd from its start.
bool Transfer(const QString& url, int fd, const DownloadControl& control) {
    if (!CurlReady())
        return false;
    QUrl current(url.trimmed(), QUrl::TolerantMode);
    QByteArray wire = RequestUrl(url);
    if (!IsAllowedUrl(current) || !Rewind(fd))
        return false;

    const bool hasDeadline = control.totalTimeoutMs > 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(control.totalTimeoutMs);
    constexpr int MaxRedirects = 10;
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        Sink sink;
        sink.fd = fd;
        sink.maxBytes = control.maxBytes;
        QByteArray location;
        switch (FetchOnce(wire, sink, control, deadline, hasDeadline, &location)) {
        case HopResult::Done:
            return true;
        case HopResult::Redirect: {
            const QUrl next = current.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
            if (!IsAllowedRedirect(current, next))
                return false;
            current = next;
            wire = next.toEncoded();
            // The redirect's own body, if any was kept, is not part of the answer.
            if (!Rewind(fd))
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

// The partial file of a download into destination: created next to it, so that the final
// rename stays within one file system, and created new, never opened when the name exists and
// never through a symbolic link: a link that someone planted at the name, in a folder others
// may write to, cannot send the body into another file of the user's. The name is
// "<destination>.part" where that still fits in a file name and is free; otherwise (a leftover
// of an earlier crash, a planted link, a destination name of 251 bytes or more) a short name
// of its own. Returns the open descriptor, or -1.
int CreatePartial(const QByteArray& destination, QByteArray* partName) {
    const qsizetype slash = destination.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : destination.left(slash + 1);
    const QByteArray name = destination.mid(slash + 1);
    if (name.isEmpty() || name == "." || name == "..")
        return -1;
    constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    constexpr int Attempts = 100;
    for (int attempt = -1; attempt < Attempts; ++attempt) {
        QByteArray candidate;
        if (attempt < 0) {
            if (name.size() + 5 > NAME_MAX)
                continue;
            candidate = destination + ".part";
        } else {
            const quint32 number = QRandomGenerator::global()->generate();
            candidate =
                folder + "vt" + QByteArray::number(number, 16).rightJustified(8, '0') + ".part";
        }
        const int fd = ::open(candidate.constData(), Flags, 0666);
        if (fd >= 0) {
            *partName = candidate;
            return fd;
        }
        // A taken name, or one too long for this file system, calls for another name; any other
        // error (no folder, no permission, a full disk) would meet every name.
        if (errno != EEXIST && errno != ENAMETOOLONG && errno != EINTR)
            return -1;
    }
    return -1;
}

bool Download(const QString& url, const QString& destination, const DownloadControl& control) {
    // A NUL would end the name where the system reads it, so another file than the one named
    // would be replaced.
    if (destination.isEmpty() || destination.contains(QChar(u'\0')))
        return false;
    if (!IsAllowedUrl(QUrl(url.trimmed(), QUrl::TolerantMode)))
        return false;
    const QByteArray target = QFile::encodeName(destination);
    QByteArray partName;
    const int fd = CreatePartial(target, &partName);
    if (fd < 0)
        return false;
    bool ok = Transfer(url, fd, control);
    // close() is where some file systems report a write that could not be kept.
    if (::close(fd) != 0)
        ok = false;
    // rename(2) replaces an older file of the same name in one step, and a link at that name
    // is replaced, not followed. Until then the destination is not touched, so a failed
    // download leaves an older file of that name as it was.
    if (ok && std::rename(partName.constData(), target.constData()) == 0)
        return true;
    ::unlink(partName.constData());
    return false;
}

bool DownloadInto(const QString& url, QFileDevice& file, const DownloadControl& control) {
    if (!file.isOpen() || !file.isWritable() || !file.flush() || file.handle() < 0)
        return false;
    const bool ok = Transfer(url, file.handle(), control);
    // The body went past the device's own buffer and position: start it again at the top.
    return file.seek(0) && ok;
}

} // namespace

namespace {
// Any spelling of this machine that a URL may use: loopback, the "any" addresses, which
// connect here too, IPv4 loopback mapped into IPv6, and the reserved .localhost names.
bool IsThisMachine(const QUrl& url) {
    const QString host = HostOf(url);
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

bool DownloadIntoFile(const QString& url, QFileDevice& file, const DownloadControl& control) {
    try {
        return DownloadInto(url, file, control);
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
