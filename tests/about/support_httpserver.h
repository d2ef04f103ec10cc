#pragma once
// A loopback HTTP/1.1 server for tests of code that downloads. It serves on 127.0.0.1 from its
// own thread, because the download functions block the thread that calls them. Every connection
// gets one answer and is closed ("Connection: close"), so a client never reuses one.
// Nothing here ever listens on or connects to anything but the loopback interface.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <utility>

class LoopbackHttpServer {
public:
    struct Response {
        using Headers = QList<QPair<QByteArray, QByteArray>>;
        Response(int status = 200, QByteArray body = {}, Headers headers = {},
                 bool cutShort = false, bool hang = false)
            : status(status), body(std::move(body)), headers(std::move(headers)),
              cutShort(cutShort), hang(hang) {}

        int status;
        QByteArray body;
        Headers headers; // extra headers, e.g. {"Location", "/x"}
        bool cutShort;   // announce a longer Content-Length than the body, then close
        bool hang;       // read the request and never answer while the server lives
        // A long answer made on the fly: after body, filler is sent again and again until the
        // answer holds totalSize bytes, or without end (and without a Content-Length) when
        // totalSize is -1, until the client goes away. Only the filler is ever held in memory.
        QByteArray filler;
        qint64 totalSize = 0;
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // path without query; a request for a path without a route gets 404. A route is found by the
    // target as it was sent, or failing that by its percent-decoded form.
    void setRoute(const QString& path, const Response& r);
    QUrl url(const QString& pathAndQuery) const; // http://127.0.0.1:<port>/...
    quint16 port() const;
    QStringList requestTargets() const;     // raw request targets received, in order
    QList<QByteArray> requestHeads() const; // whole request heads (request line and headers)
    qint64 bodyBytesSent() const;           // body bytes sent on all connections so far

    // A loopback URL on a port that is bound but never listens, so a connection is refused.
    static QUrl refusedUrl(const QString& pathAndQuery);

private:
    struct State;
    std::unique_ptr<State> d;
};
