/*
 * Runs a LoopbackServer inside a thread's event loop: run() builds the server, sets it up,
 * publishes it and signals ready, and the constructor waits for that signal before reading the
 * address. Calls from the test's thread reach the server through blocking queued invocations.
 */
#include "support/loopback_server_thread.h"

#include <QMetaObject>

void LoopbackServerThread::Thread::run() {
    LoopbackServer own;
    if (setUp) setUp(own);
    // The pointer is published only after setUp, and ready is released after that, so the waiting
    // constructor never sees a half-configured server. The server is destroyed when exec()
    // returns.
    server = &own;
    ready.release();
    exec();
    server = nullptr;
}

LoopbackServerThread::LoopbackServerThread(std::function<void(LoopbackServer&)> setUp) {
    thread_.setUp = std::move(setUp);
    thread_.start();
    thread_.ready.acquire();
    base_ = thread_.server->base();
}

LoopbackServerThread::~LoopbackServerThread() {
    thread_.quit();
    thread_.wait();
}

std::function<void(LoopbackServer&)> LoopbackServerThread::serving(const QByteArray& path, const LoopbackServer::Reply& reply,
                                                                 bool beforeRequest) {
    return [path, reply, beforeRequest](LoopbackServer& server) {
        if (beforeRequest)
            server.answerOnConnect(reply);
        else
            server.route("GET", path, reply);
    };
}

QUrl LoopbackServerThread::otherHostUrl(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://localhost:%1").arg(QUrl(base_).port()) + pathAndQuery);
}

int LoopbackServerThread::hitCount(const QByteArray& path) const {
    int count = 0;
    LoopbackServer* server = thread_.server;
    // Runs on the server's thread while the caller blocks, which keeps the reference to count
    // valid.
    QMetaObject::invokeMethod(
        server, [server, &count, path] { count = int(path.isEmpty() ? server->hits().size() : server->hits(path).size()); },
        Qt::BlockingQueuedConnection);
    return count;
}

void LoopbackServerThread::change(const std::function<void(LoopbackServer&)>& change) {
    LoopbackServer* server = thread_.server;
    QMetaObject::invokeMethod(server, [server, &change] { change(*server); }, Qt::BlockingQueuedConnection);
}
