#include "support/loopback_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

QByteArray LoopbackServer::Hit::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QList<QByteArray> LoopbackServer::Hit::headerAll(const QByteArray& name) const {
    QList<QByteArray> all;
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) all.push_back(v);
    return all;
}

LoopbackServer::LoopbackServer(QObject* parent) : QObject(parent), server_(new QTcpServer(this)) {
    fallback_ = [](const Hit&) {
        Reply r;
        r.status = 404;
        r.body = "not found";
        r.contentType = "text/plain";
        return r;
    };
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::newConnection, this, &LoopbackServer::onConnection);
}

LoopbackServer::~LoopbackServer() = default;

quint16 LoopbackServer::port() const { return server_->serverPort(); }
QString LoopbackServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
QUrl LoopbackServer::url(const QString& pathAndQuery) const { return QUrl(base() + pathAndQuery); }

void LoopbackServer::route(const QByteArray& method, const QByteArray& path, Reply reply) {
    route(method, path, [reply](const Hit&) { return reply; });
}

void LoopbackServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    routes_.prepend(Route{method, path, std::move(handler)});
}

void LoopbackServer::fallback(Handler handler) { fallback_ = std::move(handler); }

QList<LoopbackServer::Hit> LoopbackServer::hits(const QByteArray& path) const {
    QList<Hit> matching;
    for (const Hit& h : hits_)
        if (h.path == path) matching.push_back(h);
    return matching;
}

void LoopbackServer::onConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackServer::onReadable(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Hit hit;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        hit.method = first.value(0);
        hit.target = first.value(1);
        const qsizetype q = hit.target.indexOf('?');
        hit.path = q < 0 ? hit.target : hit.target.left(q);
        hit.query = q < 0 ? QByteArray() : hit.target.mid(q + 1);
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            hit.headers.push_back({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        if (buffer.size() < end + 4 + length) return;
        hit.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        hits_.push_back(hit);
        answer(socket, hit);
    }
}

void LoopbackServer::answer(QTcpSocket* socket, const Hit& hit) {
    Handler handler = fallback_;
    for (const Route& r : routes_) {
        if ((r.method == "*" || r.method == hit.method) && r.path == hit.path) {
            handler = r.handler;
            break;
        }
    }
    const Reply reply = handler(hit);
    if (reply.mode == Reply::Mode::hang) return;  // keep the connection open, never answer
    QPointer<QTcpSocket> guard(socket);
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard) send(guard, reply);
        });
    } else {
        send(socket, reply);
    }
}

void LoopbackServer::send(QTcpSocket* socket, const Reply& reply) {
    if (reply.mode == Reply::Mode::closeAtOnce) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "Connection: close\r\n";
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        socket->write(head);
        socket->write(QByteArray::number(reply.body.size(), 16) + "\r\n" + reply.body + "\r\n0\r\n\r\n");
    } else if (reply.mode == Reply::Mode::closeMidBody) {
        head += "Content-Length: " + QByteArray::number(reply.body.size() * 2 + 10) + "\r\n\r\n";
        socket->write(head);
        socket->write(reply.body);
        socket->flush();
        socket->abort();
        return;
    } else {
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        socket->write(head);
        socket->write(reply.body);
    }
    socket->disconnectFromHost();
}
