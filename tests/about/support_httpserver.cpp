/*
 * Runs the loopback test server. The constructor creates a wake pipe and a listening socket, then
 * starts a thread in State::run. That thread accepts one connection at a time and serves it fully
 * before it accepts the next. Routes are written, and recorded targets and heads read, from other
 * threads under State::mutex; the body byte count is atomic instead. The destructor writes to the
 * wake pipe, which makes every wait in the thread give up, then joins the thread and closes every
 * descriptor. A hanging route only parks its socket, so later requests are still answered.
 */
#include "support_httpserver.h"

#include <QHash>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Resetting to -1 makes a second call on the same variable do nothing.
void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Any status not listed still gets a non-empty reason phrase, keeping the status line well formed.
QByteArray ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Binds a TCP socket to 127.0.0.1 on a port the system picks; returns the socket or -1.
int BindLoopback(quint16* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        CloseFd(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

struct LoopbackHttpServer::State {
    int listenFd = -1;
    int wakeRead = -1; // becomes readable when the server is being destroyed
    int wakeWrite = -1;
    quint16 port = 0;
    std::thread thread;

    mutable std::mutex mutex;
    QHash<QString, Response> routes;
    QStringList targets;
    QList<QByteArray> heads;
    std::vector<int> parked; // connections that asked for a route that hangs
    std::atomic<qint64> bodyBytes{0};

    // Waits until fd is ready for `events`; false once the server is stopping or on an error.
    bool waitFor(int fd, short events) const {
        // The wake pipe is checked before fd's own result, so a stopping server wins even when fd
        // is ready. POLLHUP and POLLERR count as ready, so the following send or recv reports the
        // failure instead of waiting again.
        pollfd fds[2] = {{fd, events, 0}, {wakeRead, POLLIN, 0}};
        for (;;) {
            int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (fds[1].revents & POLLIN))
                return false;
            return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
        }
    }

    bool sendAll(int fd, const QByteArray& data) const {
        qsizetype done = 0;
        while (done < data.size()) {
            if (!waitFor(fd, POLLOUT))
                return false;
            ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            // The socket is used with MSG_DONTWAIT, so a spurious would-block just goes back to
            // waitFor.
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0)
                return false; // the client went away, e.g. it cancelled
            done += n;
        }
        return true;
    }

    bool sendBody(int fd, const Response& r) {
        if (!sendAll(fd, r.body))
            return false;
        bodyBytes += r.body.size();
        if (r.filler.isEmpty())
            return true;
        // With a 10-byte body, a 4-byte filler and totalSize 20, pieces of 4, 4 and 2 bytes
        // follow, and the loop stops at 20. With totalSize -1, only a failed sendAll ends it.
        for (qint64 sent = r.body.size(); r.totalSize < 0 || sent < r.totalSize;) {
            const QByteArray piece = r.totalSize < 0
                                         ? r.filler
                                         : r.filler.left(qMin(r.filler.size(), r.totalSize - sent));
            if (!sendAll(fd, piece))
                return false;
            sent += piece.size();
            bodyBytes += piece.size();
        }
        return true;
    }

    // Reads up to the blank line that ends the request head; the requests here carry no body.
    QByteArray readHead(int fd) const {
        QByteArray head;
        char buf[4096];
        // The 64 KiB cap stops a head that never ends. If no blank line is found, indexOf gives
        // -1, and left(-1) then returns all that was read.
        while (!head.contains("\r\n\r\n") && head.size() < 65536) {
            if (!waitFor(fd, POLLIN))
                return {};
            ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (n <= 0)
                return {};
            head.append(buf, n);
        }
        return head.left(head.indexOf("\r\n\r\n"));
    }

    // Returns true when the connection was parked and must stay open.
    bool serve(int fd) {
        const QByteArray head = readHead(fd);
        if (head.isEmpty())
            return false;
        // For "GET /a%20b?x=1 HTTP/1.1", target is "/a%20b?x=1", rawPath is "/a%20b" and
        // decodedPath is "/a b".
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QString target =
            requestLine.size() >= 2 ? QString::fromLatin1(requestLine.at(1)) : QString();
        const QString rawPath = target.section(QLatin1Char('?'), 0, 0);
        const QString decodedPath = QUrl::fromPercentEncoding(rawPath.toLatin1());

        Response r;
        {
            std::lock_guard lock(mutex);
            targets.append(target);
            heads.append(head);
            if (routes.contains(rawPath))
                r = routes.value(rawPath);
            else if (routes.contains(decodedPath))
                r = routes.value(decodedPath);
            else
                r = Response{404, QByteArrayLiteral("no such path"), {}, false, false};
            // A parked socket is neither answered nor closed here; the destructor closes it, after
            // the thread has been joined.
            if (r.hang) {
                parked.push_back(fd);
                return true;
            }
        }

        const qint64 size = r.filler.isEmpty() ? r.body.size() : r.totalSize;
        // cutShort announces more than will come: a 100-byte body announces 1224. A negative size
        // leaves out Content-Length, so the client reads until the socket closes.
        const qint64 announced = r.cutShort ? size * 2 + 1024 : size;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + ReasonPhrase(r.status);
        if (announced >= 0)
            out += "\r\nContent-Length: " + QByteArray::number(announced);
        out += "\r\nConnection: close\r\n";
        for (const auto& h : r.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        // The body goes out only after the whole head was sent. A failure of either is ignored,
        // because the connection is closed right after anyway.
        if (sendAll(fd, out))
            sendBody(fd, r);
        return false;
    }

    void run() {
        for (;;) {
            // The wake pipe is never drained, so once the destructor has written to it, every
            // later poll in this thread sees it readable.
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
            int n = ::poll(fds, 2, -1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (fds[1].revents & POLLIN))
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (!serve(client)) {
                // Let the client see the end of the answer before the socket goes.
                ::shutdown(client, SHUT_WR);
                CloseFd(client);
            }
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer() : d(std::make_unique<State>()) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("loopback server: no pipe");
    d->wakeRead = pipeFds[0];
    d->wakeWrite = pipeFds[1];
    d->listenFd = BindLoopback(&d->port);
    if (d->listenFd < 0 || ::listen(d->listenFd, 16) != 0)
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    // The thread holds a raw State pointer; this is sound because the destructor joins the thread
    // before d is freed.
    d->thread = std::thread([state = d.get()] { state->run(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 'x';
    // The stop byte is retried only when a signal interrupts the write.
    while (::write(d->wakeWrite, &stop, 1) < 0 && errno == EINTR) {
    }
    if (d->thread.joinable())
        d->thread.join();
    // Parked sockets are closed only after the join, when the thread can no longer append to
    // parked.
    for (int& fd : d->parked)
        CloseFd(fd);
    CloseFd(d->listenFd);
    CloseFd(d->wakeRead);
    CloseFd(d->wakeWrite);
}

void LoopbackHttpServer::setRoute(const QString& path, const Response& r) {
    std::lock_guard lock(d->mutex);
    d->routes.insert(path, r);
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(d->port).arg(pathAndQuery));
}

quint16 LoopbackHttpServer::port() const {
    return d->port;
}

QStringList LoopbackHttpServer::requestTargets() const {
    std::lock_guard lock(d->mutex);
    // Returns a copy taken under the lock, so the server thread may keep appending while the
    // caller reads it.
    return d->targets;
}

QList<QByteArray> LoopbackHttpServer::requestHeads() const {
    std::lock_guard lock(d->mutex);
    return d->heads;
}

qint64 LoopbackHttpServer::bodyBytesSent() const {
    return d->bodyBytes.load();
}

QUrl LoopbackHttpServer::refusedUrl(const QString& pathAndQuery) {
    // A port held bound but never listening: Linux refuses connections to it, and no other
    // process can take it while this one lives.
    static const quint16 port = [] {
        quint16 p = 0;
        // The port is chosen once per process, and every call reuses it. If binding fails, p stays
        // 0 and the URL names port 0.
        BindLoopback(&p); // kept open for the life of the process on purpose
        return p;
    }();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery));
}
