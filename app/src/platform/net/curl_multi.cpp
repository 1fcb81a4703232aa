#include "platform/net/curl_multi.h"

#include <QSocketNotifier>

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace {
// The connections kept to one host. Many requests at once (a guide per visible channel) then
// wait their turn instead of opening a connection each, as panels expect of a player.
constexpr long kConnectionsPerHost = 6;
}  // namespace

std::shared_ptr<CurlMulti> CurlMulti::forThisThread() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    thread_local std::weak_ptr<CurlMulti> current;
    std::shared_ptr<CurlMulti> multi = current.lock();
    if (!multi) {
        multi.reset(new CurlMulti);
        current = multi;
    }
    return multi;
}

CurlMulti::CurlMulti() : multi_(curl_multi_init()) {
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    timer_.setSingleShot(true);
    // A coarse timer may fire late by a twentieth of its interval: a minute's deadline would
    // end three seconds late.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti() {
    for (const auto& [easy, done] : running_) curl_multi_remove_handle(multi_, easy);
    running_.clear();
    // The notifiers go before libcurl closes the sockets they watch.
    for (auto& [socket, watch] : watches_) {
        delete watch.read;
        delete watch.write;
    }
    watches_.clear();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(multi_);
}

void CurlMulti::start(CURL* easy, std::function<void(CURLcode)> done) {
    running_[easy] = std::move(done);
    // libcurl asks for its first turn through the timer.
    curl_multi_add_handle(multi_, easy);
}

void CurlMulti::stop(CURL* easy) {
    if (running_.erase(easy) == 0) return;
    curl_multi_remove_handle(multi_, easy);
}

int CurlMulti::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    static_cast<CurlMulti*>(self)->watch(socket, what);
    return 0;
}

int CurlMulti::onTimer(CURLM*, long timeoutMs, void* self) {
    // libcurl must not be called from here; a time-out of 0 means "at the next turn".
    auto* multi = static_cast<CurlMulti*>(self);
    if (timeoutMs < 0)
        multi->timer_.stop();
    else
        multi->timer_.start(int(std::min<long>(timeoutMs, std::numeric_limits<int>::max())));
    return 0;
}

void CurlMulti::watch(curl_socket_t socket, int what) {
    if (what == CURL_POLL_REMOVE) {
        auto it = watches_.find(socket);
        if (it == watches_.end()) return;
        // This may run inside the notifier's own signal, and the descriptor may come back for
        // another socket at once: switched off now, deleted later.
        for (QSocketNotifier* notifier : {it->second.read, it->second.write}) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        watches_.erase(it);
        return;
    }
    Watch& w = watches_[socket];
    if (!w.read) {
        w.read = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
        w.write = new QSocketNotifier(qintptr(socket), QSocketNotifier::Write, this);
        connect(w.read, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_IN); });
        connect(w.write, &QSocketNotifier::activated, this, [this, socket] { act(socket, CURL_CSELECT_OUT); });
    }
    w.read->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    w.write->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void CurlMulti::act(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
    collectFinished();
}

void CurlMulti::collectFinished() {
    // Taken out first and reported after: a report may lead to other transfers.
    std::vector<std::pair<std::function<void(CURLcode)>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto it = running_.find(easy);
        curl_multi_remove_handle(multi_, easy);
        if (it == running_.end()) continue;
        finished.emplace_back(std::move(it->second), result);
        running_.erase(it);
    }
    for (auto& [done, result] : finished) done(result);
}
