/*
 * Serves scripted HTTP/1.1 answers on a loopback port and records every request it reads. Each
 * accepted socket gets a buffer in buffers_. onReadable cuts whole requests out of it, stores them
 * as hits, and answer picks the newest matching route or the fallback. send then writes the head
 * and the body, framed or broken as the reply's mode asks, or hands endless and dripping replies
 * to stream, which keeps writing from a timer or from bytesWritten. With answerOnConnect set, a
 * reply goes out as each socket is accepted, and later requests on that socket are only recorded.
 */
#include "support/loopback_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <sys/socket.h>

namespace {
// An endless reply keeps this much queued on the socket: enough that the client never waits,
// little enough that the server's own memory stays flat.
constexpr qint64 kEndlessBacklog = 1 << 20;
// An endless write asks next() for 64 KiB at a time; because the pump stops once 1 MiB is queued,
// at most 1 MiB plus 64 KiB minus one byte ever waits on a socket.
constexpr qint64 kEndlessPiece = 64 * 1024;

// One chunk of chunked transfer coding: the size in hex, CRLF, the data, then CRLF. For example,
// five bytes "hello" become "5\r\nhello\r\n", and a 64 KiB piece gets the size line "10000".
QByteArray chunk(const QByteArray& data) { return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n"; }

// Socket properties of a connection answered as it was accepted.
constexpr const char* kAnsweredOnConnect = "qvAnsweredOnConnect";
// Set once the sending side has been shut down, so later bytesWritten signals on the same socket
// do not shut it down again.
constexpr const char* kSendingClosed = "qvSendingClosed";
}  // namespace

// A redirect has no body and its Location is the target's encoded URL, so a 302 to otherHostUrl()
// sends the client to "localhost" on the same port.
LoopbackServer::Reply LoopbackServer::Reply::redirect(const QUrl& to, int status) {
    Reply r;
    r.status = status;
    r.contentType = "text/plain";
    r.headers = {{"Location", to.toEncoded()}};
    return r;
}

// With no unit given, the body is the catalogue element repeated until it is at least 64 KiB, so
// one unit fills at least one endless write; stream() loops over the unit, cutting it wherever a
// write ends.
LoopbackServer::Reply LoopbackServer::Reply::endlessBody(bool chunked, QByteArray unit) {
    Reply r;
    r.endless = true;
    r.chunked = chunked;
    if (unit.isEmpty()) {
        // Looks like the start of a catalogue for as long as anyone reads it.
        const QByteArray element = R"({"stream_id":1,"name":"Endless","category_id":"1"},)";
        while (unit.size() < kEndlessPiece) unit += element;
    }
    r.body = std::move(unit);
    return r;
}

// Both counts are raised to at least 1, so drip(body, 0, 0) sends one byte every millisecond. A
// positive dripBytes is what makes send() stream the reply.
LoopbackServer::Reply LoopbackServer::Reply::drip(QByteArray body, int bytes, int everyMs, bool endless) {
    Reply r;
    r.body = std::move(body);
    r.dripBytes = std::max(bytes, 1);
    r.dripEveryMs = std::max(everyMs, 1);
    r.endless = endless;
    return r;
}

// Returns the first header with that name in any case, or an empty array when there is none, which
// looks the same as a header sent empty.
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
QUrl LoopbackServer::otherHostUrl(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://localhost:%1").arg(port()) + pathAndQuery);
}

void LoopbackServer::route(const QByteArray& method, const QByteArray& path, Reply reply) {
    // Every hit gets a copy of the same reply, and the handler ignores the request.
    route(method, path, [reply](const Hit&) { return reply; });
}

void LoopbackServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    // Prepending puts the newest route first, and answer() takes the first match, so a later route
    // for the same method and path shadows an earlier one.
    routes_.prepend(Route{method, path, std::move(handler)});
}

void LoopbackServer::fallback(Handler handler) { fallback_ = std::move(handler); }
void LoopbackServer::answerOnConnect(std::optional<Reply> reply) { onConnect_ = std::move(reply); }

// The path must match exactly and the query plays no part, so both /a?x=1 and /a count for /a.
QList<LoopbackServer::Hit> LoopbackServer::hits(const QByteArray& path) const {
    QList<Hit> matching;
    for (const Hit& h : hits_)
        if (h.path == path) matching.push_back(h);
    return matching;
}

void LoopbackServer::onConnection() {
    // Takes every pending connection, since one signal may stand for several. Parenting to the
    // server deletes left-over sockets along with it; a disconnect drops the socket's buffer and
    // deletes the socket later, from the event loop.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
        // The early answer goes out before anything is read; the request that follows is still
        // parsed and recorded by onReadable.
        if (onConnect_) sendAndHalfClose(socket, *onConnect_);
    }
}

void LoopbackServer::onReadable(QTcpSocket* socket) {
    // Bytes accumulate per socket until a whole request is there. One read may also hold several
    // requests, which the loop answers in order.
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        Hit hit;
        // The request line "GET /a?b=1 HTTP/1.1" gives method GET, target /a?b=1, path /a and
        // query b=1.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        hit.method = first.value(0);
        hit.target = first.value(1);
        const qsizetype q = hit.target.indexOf('?');
        hit.path = q < 0 ? hit.target : hit.target.left(q);
        hit.query = q < 0 ? QByteArray() : hit.target.mid(q + 1);
        qsizetype length = 0;
        // Header lines lose a trailing CR, and a line with no colon, or one that starts with it,
        // is skipped. A Content-Length that is not a number reads as 0.
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            hit.headers.push_back({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        // The head is parsed again on each read until the body is complete. With the blank line
        // found at index 36 and Content-Length 5, the buffer must hold 36 + 4 + 5 = 45 bytes.
        if (buffer.size() < end + 4 + length) return;
        hit.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        hits_.push_back(hit);
        // A socket already answered at accept time gets no second reply: the request is counted,
        // and the connection closes once its queued bytes are written.
        if (socket->property(kAnsweredOnConnect).toBool()) {
            socket->disconnectFromHost();
            return;
        }
        answer(socket, hit);
    }
}

void LoopbackServer::answer(QTcpSocket* socket, const Hit& hit) {
    // Routes are scanned newest first; "*" matches any method, and the path must be equal without
    // its query.
    Handler handler = fallback_;
    for (const Route& r : routes_) {
        if ((r.method == "*" || r.method == hit.method) && r.path == hit.path) {
            handler = r.handler;
            break;
        }
    }
    // The handler runs at once, even for a delayed reply, so handlers see requests in the order
    // they arrived.
    const Reply reply = handler(hit);
    if (reply.mode == Reply::Mode::hang) return;  // keep the connection open, never answer
    // A disconnect deletes the socket, so it may be gone when a delay ends; the guard turns the
    // timer into a no-op then.
    QPointer<QTcpSocket> guard(socket);
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
            if (guard) send(guard, reply);
        });
    } else {
        send(socket, reply);
    }
}

namespace {
QByteArray head(const LoopbackServer::Reply& reply) {
    using Mode = LoopbackServer::Reply::Mode;
    // The reason phrase is always "Status", and every reply says Connection: close.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    head += "Connection: close\r\n";
    // Framing is chosen in this order: chunked, then a declared length, then closeMidBody, then
    // endless with no length at all, and otherwise the true body length.
    if (reply.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
    } else if (reply.declaredLength >= 0) {
        head += "Content-Length: " + QByteArray::number(reply.declaredLength) + "\r\n\r\n";
    } else if (reply.mode == Mode::closeMidBody) {
        // A 100-byte body declares 100 * 2 + 10 = 210 bytes, so the close after the body leaves
        // the client 110 bytes short.
        head += "Content-Length: " + QByteArray::number(reply.body.size() * 2 + 10) + "\r\n\r\n";
    } else if (reply.endless) {
        head += "\r\n";  // the end of the body is the end of the connection, which never comes
    } else {
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    }
    return head;
}

// The body of a reply that is sent in one go, framed as its mode says.
QByteArray framedBody(const LoopbackServer::Reply& reply) {
    using Mode = LoopbackServer::Reply::Mode;
    // Without chunking the body goes as it is; its length, or the lack of one, is already in the
    // head.
    if (!reply.chunked) return reply.body;
    // (A chunk of nothing would read as the last chunk.)
    const QByteArray whole = reply.body.isEmpty() ? QByteArray() : chunk(reply.body);
    switch (reply.mode) {
    case Mode::closeMidBody:
        // A chunk declared 210 long ("d2" in hex) for a 100-byte body, with no CRLF after it, so
        // the data ends inside the chunk.
        return QByteArray::number(reply.body.size() * 2 + 10, 16) + "\r\n" + reply.body;
    case Mode::endChunkedEarly:
        return whole;
    case Mode::closeInChunkSize:
        return whole + "1f";
    default:
        return whole + "0\r\n\r\n";
    }
}
}  // namespace

void LoopbackServer::send(QTcpSocket* socket, const Reply& reply) {
    // closeAtOnce resets the connection before a single byte of the answer is written.
    if (reply.mode == Reply::Mode::closeAtOnce) {
        socket->abort();
        return;
    }
    socket->write(head(reply));
    // Endless and dripping replies are written piece by piece by stream(), which ends the
    // connection itself.
    if (reply.endless || reply.dripBytes > 0) {
        stream(socket, reply);
        return;
    }
    socket->write(framedBody(reply));
    // An unchunked closeMidBody is cut off: the written bytes are pushed out as far as the socket
    // takes them, then the connection is reset rather than closed. A chunked one, or one with a
    // declared length, closes in an orderly way below.
    if (reply.mode == Reply::Mode::closeMidBody && !reply.chunked && reply.declaredLength < 0) {
        socket->flush();
        socket->abort();
        return;
    }
    // disconnectFromHost waits until the queued bytes are written before it closes.
    socket->disconnectFromHost();
}

void LoopbackServer::sendAndHalfClose(QTcpSocket* socket, const Reply& reply) {
    // Marks the socket so onReadable records its request without answering it again.
    socket->setProperty(kAnsweredOnConnect, true);
    socket->write(head(reply) + framedBody(reply));
    // Only the sending side closes, once everything is out: the request still arriving must
    // find an open socket, or the client would see a reset instead of an orderly close.
    auto shutDown = [socket] {
        if (socket->bytesToWrite() == 0 && !socket->property(kSendingClosed).toBool()) {
            socket->setProperty(kSendingClosed, true);
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
        }
    };
    // Retried after each write until the queue is empty, while the property keeps the shutdown to
    // one call. The direct call covers a queue that is already empty after flush().
    connect(socket, &QTcpSocket::bytesWritten, socket, shutDown);
    socket->flush();
    shutDown();
}

void LoopbackServer::stream(QTcpSocket* socket, const Reply& reply) {
    // Where the next piece of the body starts; an endless reply starts over at its end.
    auto at = std::make_shared<qint64>(0);
    // next(want) returns up to want bytes starting at `at`, wrapping to the start for an endless
    // body. A 10-byte finite body with want 3 yields 3, 3, 3, 1, then nothing. An empty endless
    // body breaks the loop instead of spinning, and the bytes go out as one chunk when chunked.
    auto next = [reply, at](qint64 want) {
        QByteArray piece;
        while (piece.size() < want) {
            if (*at >= reply.body.size()) {
                if (!reply.endless || reply.body.isEmpty()) break;
                *at = 0;
            }
            const qint64 n = std::min<qint64>(want - piece.size(), reply.body.size() - *at);
            piece += reply.body.mid(*at, n);
            *at += n;
        }
        return reply.chunked && !piece.isEmpty() ? chunk(piece) : piece;
    };
    // next and done share `at` through the shared pointer, since both are copied into timers and
    // connections. done is true only for a finite body that has been handed out in full.
    auto done = [reply, at] { return !reply.endless && *at >= reply.body.size(); };
    QPointer<QTcpSocket> guard(socket);
    // A client that gives up closes its side: stop sending at once, as a real server would,
    // instead of feeding a connection nobody reads.
    // (Queued: a socket being destroyed emits this too, and must not be touched then.)
    connect(socket, &QTcpSocket::readChannelFinished, socket, [socket] {
        QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
    });
    // Ends a finished drip: a chunked reply gets its last chunk unless it is endChunkedEarly, then
    // the connection closes once the queue is written.
    auto end = [guard, reply] {
        if (!guard) return;
        if (reply.chunked && reply.mode != Reply::Mode::endChunkedEarly) guard->write("0\r\n\r\n");
        guard->disconnectFromHost();
    };

    if (reply.dripBytes > 0) {
        // The timer belongs to the socket: a client that goes ends the drip.
        auto* timer = new QTimer(socket);
        timer->setInterval(reply.dripEveryMs);
        // The first tick runs at once, then one runs per interval. A 10-byte body dripped 3 at a
        // time writes on ticks 0 to 3 and ends on tick 4. An endless drip never ends here; it
        // stops when the socket and its timer go.
        auto tick = [timer, guard, next, done, end, bytes = reply.dripBytes] {
            if (!guard) return;
            if (done()) {
                timer->stop();
                end();
                return;
            }
            guard->write(next(bytes));
            guard->flush();
        };
        connect(timer, &QTimer::timeout, socket, tick);
        tick();
        timer->start();
        return;
    }
    // Reached only by an endless reply that does not drip. Each bytesWritten tops the queue back
    // up toward the backlog, so data flows as fast as the client reads, and writing stops once the
    // socket is no longer connected.
    auto pump = [guard, next] {
        while (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < kEndlessBacklog)
            guard->write(next(kEndlessPiece));
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, pump);
    pump();
}
