#pragma once

#include "support/loopback_server.h"

#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>

// A LoopbackServer on a thread of its own, for replies that must not share the client's
// thread (endless floods, and anything a benchmark measures on the client's thread).
// `setUp` adds the routes on the server's thread before it serves; handlers run there too,
// so they may use only what they capture by value. Stops when destroyed.
class LoopbackServerThread {
public:
    explicit LoopbackServerThread(std::function<void(LoopbackServer&)> setUp);
    ~LoopbackServerThread();
    // A set-up that answers GET `path` with `reply`; with `beforeRequest`, every connection
    // gets `reply` as it is accepted instead (LoopbackServer::answerOnConnect).
    static std::function<void(LoopbackServer&)> serving(const QByteArray& path, const LoopbackServer::Reply& reply,
                                                        bool beforeRequest = false);

    QString base() const { return base_; }
    QUrl url(const QString& pathAndQuery = QString()) const { return QUrl(base_ + pathAndQuery); }
    QUrl otherHostUrl(const QString& pathAndQuery = QString()) const;
    // Requests seen so far, for `path` or for all paths (an empty path).
    int hitCount(const QByteArray& path = QByteArray()) const;
    // Runs `change` on the server's thread (new routes, say) and returns when it has run.
    void change(const std::function<void(LoopbackServer&)>& change);

private:
    class Thread : public QThread {
    public:
        std::function<void(LoopbackServer&)> setUp;
        LoopbackServer* server = nullptr;
        QSemaphore ready;

    protected:
        void run() override;
    };
    Thread thread_;
    QString base_;
};
