#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <functional>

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

    struct Reply {
        enum class Mode { normal, hang, closeMidBody, closeAtOnce };
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        Mode mode = Mode::normal;
        bool chunked = false;  // no Content-Length, body in chunks
    };

    using Handler = std::function<Reply(const Hit&)>;

    explicit LoopbackServer(QObject* parent = nullptr);
    ~LoopbackServer() override;

    quint16 port() const;
    QUrl url(const QString& pathAndQuery = QString()) const;  // http://127.0.0.1:port + path
    QString base() const;                                      // http://127.0.0.1:port

    // A route matches the method ("*" for any) and the path exactly; the newest route wins.
    void route(const QByteArray& method, const QByteArray& path, Reply reply);
    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    // Answer for paths that no route matches (404 by default).
    void fallback(Handler handler);

    const QList<Hit>& hits() const { return hits_; }
    QList<Hit> hits(const QByteArray& path) const;
    void clearHits() { hits_.clear(); }

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Hit& hit);
    void send(QTcpSocket* socket, const Reply& reply);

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
};
