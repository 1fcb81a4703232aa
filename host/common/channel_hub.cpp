/*
 * Carries byte messages between the two ends of the engine's named channels and makes sure every
 * sender hears back. `send` copies the payload, records a pending entry under a fresh id and posts
 * a delivery task. That task calls the other side's handler for the channel with a response
 * handle, and answers empty unless the handler answered or kept the response. The shared `State`
 * is reached by posted tasks only through a `weak_ptr`, so tasks that run after the hub is
 * destroyed do nothing. The C functions at the end find the hub through the messenger's back
 * pointer.
 */
#include "channel_hub.h"

#include <utility>

// Carries only the pending id; it is owned by its `Pending` entry, so the pointer handed to a
// handler stays valid until that entry is erased.
struct QvResponseHandle {
    uint64_t id;
};

// One per side; `hub` is cleared by the hub's destructor, so C calls made later through this
// messenger do nothing.
struct QvMessenger {
    qvhost::ChannelHub* hub;
    qvhost::ChannelHub::Side side;
};

namespace qvhost {

namespace {
struct Handler {
    QvMessageHandler fn = nullptr;
    void* user = nullptr;
};

// `kept` is set by `keepResponse` when the handler will answer later, which stops the delivery
// task from answering empty.
struct Pending {
    QvReplyHandler reply = nullptr;
    void* user = nullptr;
    std::unique_ptr<QvResponseHandle> handle;
    bool kept = false;
};
}  // namespace

struct ChannelHub::State {
    Post post;
    QvMessenger ends[2];
    std::map<std::string, Handler> handlers[2];
    std::map<uint64_t, Pending> pending;
    uint64_t nextId = 1;
    bool alive = true;

    // The entry is erased before the reply is posted, so a second answer on the same handle finds
    // nothing and a sender's reply runs at most once from here.
    void respond(const QvResponseHandle* handle, const uint8_t* data, size_t size) {
        auto it = pending.find(handle->id);
        if (it == pending.end()) return;
        QvReplyHandler reply = it->second.reply;
        void* user = it->second.user;
        pending.erase(it);
        if (!reply) return;
        // The reply outlives the engine: whoever sent the message is told either way.
        std::vector<uint8_t> copy(data, data + (data ? size : 0));
        post([reply, user, copy = std::move(copy)] { reply(copy.data(), copy.size(), user); });
    }
};

ChannelHub::ChannelHub(Post post) : state_(std::make_shared<State>()) {
    state_->post = std::move(post);
    state_->ends[0] = QvMessenger{this, Side::plugins};
    state_->ends[1] = QvMessenger{this, Side::application};
}

// Pending entries are moved out before the state is released, and their replies are called right
// away with no data rather than posted.
ChannelHub::~ChannelHub() {
    state_->alive = false;
    // A handler running right now may still hold the state; its messenger calls do nothing.
    state_->ends[0].hub = nullptr;
    state_->ends[1].hub = nullptr;
    auto pending = std::move(state_->pending);
    state_.reset();
    for (auto& [id, p] : pending)
        if (p.reply) p.reply(nullptr, 0, p.user);
}

QvMessengerRef ChannelHub::end(Side side) { return &state_->ends[static_cast<int>(side)]; }

ChannelHub* ChannelHub::of(QvMessengerRef messenger) { return messenger ? messenger->hub : nullptr; }

bool ChannelHub::send(QvMessengerRef from, const char* channel, const uint8_t* data, size_t size,
                      QvReplyHandler reply, void* user) {
    if (!from || !channel) return false;
    const uint64_t id = state_->nextId++;
    Pending entry;
    entry.reply = reply;
    entry.user = user;
    entry.handle = std::make_unique<QvResponseHandle>(QvResponseHandle{id});
    state_->pending.emplace(id, std::move(entry));

    // A message goes to the opposite side: a send from plugins (0) is handled by application (1),
    // and the reverse.
    const int to = from->side == Side::plugins ? 1 : 0;
    std::weak_ptr<State> weak = state_;
    std::vector<uint8_t> copy(data, data + (data ? size : 0));
    // The task holds only a weak reference, so if the hub is destroyed first it returns at once;
    // the destructor has already answered the sender.
    state_->post([weak, id, to, name = std::string(channel), copy = std::move(copy)] {
        auto state = weak.lock();
        if (!state || !state->alive) return;
        auto pendingIt = state->pending.find(id);
        if (pendingIt == state->pending.end()) return;
        const QvResponseHandle* handle = pendingIt->second.handle.get();
        auto handlerIt = state->handlers[to].find(name);
        if (handlerIt != state->handlers[to].end() && handlerIt->second.fn) {
            QvChannelMessage message{sizeof(QvChannelMessage), name.c_str(), copy.data(), copy.size(), handle};
            const Handler h = handlerIt->second;
            h.fn(&state->ends[to], &message, h.user);
            // The handler may have stopped the engine.
            if (!state->alive) return;
            // Looked up again because the handler may have answered (erasing the entry) or kept
            // the response during the call.
            auto again = state->pending.find(id);
            if (again == state->pending.end() || again->second.kept) return;
        }
        // Reached when there is no handler for the channel, or the handler neither answered nor
        // kept the response: the sender gets an empty reply.
        state->respond(handle, nullptr, 0);
    });
    return true;
}

void ChannelHub::respond(const QvResponseHandle* handle, const uint8_t* data, size_t size) {
    if (handle) state_->respond(handle, data, size);
}

void ChannelHub::keepResponse(const QvResponseHandle* handle) {
    if (!handle) return;
    auto it = state_->pending.find(handle->id);
    if (it != state_->pending.end()) it->second.kept = true;
}

void ChannelHub::setHandler(QvMessengerRef side, const char* channel, QvMessageHandler handler, void* user) {
    if (!side || !channel) return;
    auto& table = state_->handlers[static_cast<int>(side->side)];
    // A null handler removes the channel's entry; a non-null one replaces any earlier handler for
    // that channel on this side.
    if (handler) table[channel] = Handler{handler, user};
    else table.erase(channel);
}

}  // namespace qvhost

// The messenger half of the C interface is the same for every engine.
extern "C" {
// A null messenger, or one whose hub was destroyed, makes sending return false and the other calls
// do nothing.
QV_ENGINE_EXPORT bool QvMessengerSend(QvMessengerRef messenger, const char* channel, const uint8_t* data,
                                      size_t size, QvReplyHandler reply, void* user) {
    qvhost::ChannelHub* hub = qvhost::ChannelHub::of(messenger);
    return hub && hub->send(messenger, channel, data, size, reply, user);
}
QV_ENGINE_EXPORT void QvMessengerRespond(QvMessengerRef messenger, const QvResponseHandle* handle,
                                         const uint8_t* data, size_t size) {
    if (qvhost::ChannelHub* hub = qvhost::ChannelHub::of(messenger)) hub->respond(handle, data, size);
}
QV_ENGINE_EXPORT void QvMessengerKeepResponse(QvMessengerRef messenger, const QvResponseHandle* handle) {
    if (qvhost::ChannelHub* hub = qvhost::ChannelHub::of(messenger)) hub->keepResponse(handle);
}
QV_ENGINE_EXPORT void QvMessengerSetHandler(QvMessengerRef messenger, const char* channel, QvMessageHandler handler,
                                            void* user) {
    if (qvhost::ChannelHub* hub = qvhost::ChannelHub::of(messenger)) hub->setHandler(messenger, channel, handler, user);
}
}
