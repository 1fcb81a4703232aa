#pragma once

#include <QObject>
#include <QTimer>

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <unordered_map>

class QSocketNotifier;

// One libcurl multi handle per thread, driven by that thread's event loop: libcurl names the
// sockets it waits on and the time of its next deadline, and socket notifiers and a timer
// hand control back to it. Nothing blocks and no thread of ours is added; all the transfers
// of a thread share its connections.
//
// Every use, and the owners' destruction, happens on the thread that made it.
class CurlMulti : public QObject {
public:
    // The thread's multi handle, made on first use; it goes with the last owner.
    static std::shared_ptr<CurlMulti> forThisThread();
    ~CurlMulti() override;

    // Runs `easy` until libcurl is done with it; `done` then gets the result. `done` is called
    // from the event loop, never from inside a libcurl call, and must not start or stop a
    // transfer itself (post that instead).
    void start(CURL* easy, std::function<void(CURLcode)> done);
    // Takes `easy` out, whatever state it is in; its `done` is not called.
    void stop(CURL* easy);

private:
    CurlMulti();

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* self, void* socketData);
    static int onTimer(CURLM* multi, long timeoutMs, void* self);
    void watch(curl_socket_t socket, int what);
    void act(curl_socket_t socket, int events);
    void collectFinished();

    struct Watch {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };

    CURLM* multi_;
    QTimer timer_;
    std::unordered_map<curl_socket_t, Watch> watches_;
    std::unordered_map<CURL*, std::function<void(CURLcode)>> running_;
};
