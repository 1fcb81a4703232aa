#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// A scripted HTTP server on 127.0.0.1 and a free port, running on the test's own thread
// (its answers go out while the test waits on a coroutine or an event loop).
class LoopbackServer : public QObject {
    Q_OBJECT
public:
    struct Hit {
        QByteArray method;
        QByteArray path;   // without the query
        QByteArray query;  // without "?"
        QByteArray target; // as sent on the request line
        QList<QPair<QByteArray, QByteArray>> headers;  // as sent, in order
        QByteArray body;
        QByteArray header(const QByteArray& name) const;  // first one, case-insensitive
        QList<QByteArray> headerAll(const QByteArray& name) const;
    };

    // What a route answers. The hostile kinds a real server may send:
    // - endless: `body` repeated for ever (with `chunked` in chunks, else without a length),
    //   as fast as the client takes it, until the client goes. Serve it from a
    //   LoopbackServerThread: a flood on the client's own thread starves Qt's delivery of the
    //   reply there, and the client then waits for reasons no real server causes;
    // - drip: `dripBytes` of the body every `dripEveryMs` (with `endless`, for ever);
    // - declaredLength: a Content-Length other than the body's size (longer: the body is sent
    //   and the connection closed in an orderly way; huge: the client should refuse it);
    // - Mode::endChunkedEarly: whole chunks but no last chunk, then an orderly close;
    //   Mode::closeMidBody with `chunked`: a chunk declared longer than what is sent;
    //   Mode::closeInChunkSize: whole chunks, then the first digits of the next chunk's size
    //   line, sent together with an orderly close;
    // - redirect(): a redirect, for example to otherHostUrl() of another server.
    struct Reply {
        enum class Mode { normal, hang, closeMidBody, closeAtOnce, endChunkedEarly, closeInChunkSize };
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        Mode mode = Mode::normal;
        bool chunked = false;  // no Content-Length, body in chunks
        bool endless = false;
        int dripBytes = 0;
        int dripEveryMs = 0;
        qint64 declaredLength = -1;

        static Reply redirect(const QUrl& to, int status = 302);
        static Reply endlessBody(bool chunked, QByteArray unit = QByteArray());
        static Reply drip(QByteArray body, int bytes, int everyMs, bool endless = false);
    };

    using Handler = std::function<Reply(const Hit&)>;

    explicit LoopbackServer(QObject* parent = nullptr);
    ~LoopbackServer() override;

    quint16 port() const;
    QUrl url(const QString& pathAndQuery = QString()) const;  // http://127.0.0.1:port + path
    QString base() const;                                      // http://127.0.0.1:port
    // The same server under another host name ("localhost"): for a client, another host.
    QUrl otherHostUrl(const QString& pathAndQuery = QString()) const;

    // A route matches the method ("*" for any) and the path exactly; the newest route wins.
    void route(const QByteArray& method, const QByteArray& path, Reply reply);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    // Answer for paths that no route matches (404 by default).
    void fallback(Handler handler);
    // Every new connection is answered with `reply` as soon as it is accepted, and the server
    // then closes its sending side: the whole answer is waiting at the client before its
    // request has even been read. The request is still read and counted when it comes.
    // Nothing: connections are answered by their routes again.
    void answerOnConnect(std::optional<Reply> reply);

    const QList<Hit>& hits() const { return hits_; }
    QList<Hit> hits(const QByteArray& path) const;
    void clearHits() { hits_.clear(); }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Hit& hit);
    void send(QTcpSocket* socket, const Reply& reply);
    void stream(QTcpSocket* socket, const Reply& reply);
    void sendAndHalfClose(QTcpSocket* socket, const Reply& reply);

    struct Route {
        QByteArray method;
        QByteArray path;
        Handler handler;
    };
    QTcpServer* server_;
    QList<Route> routes_;
    Handler fallback_;
    QList<Hit> hits_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::optional<Reply> onConnect_;
};
