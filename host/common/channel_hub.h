#pragma once

// The two ends of the engine's named channels (plugins on one side, the application on the
// other), shared by every engine implementation. Messages and replies are copied and delivered
// through `post`, on a later turn of the main thread's event loop.
#include "qv_plugin_registrar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct QvMessenger;

namespace qvhost {

class ChannelHub {
public:
    enum class Side { plugins = 0, application = 1 };
    // Runs a task on a later turn of the event loop.
    using Post = std::function<void(std::function<void()>)>;

    explicit ChannelHub(Post post);
    // Pending replies are answered empty, so no sender waits forever.
    ~ChannelHub();
    ChannelHub(const ChannelHub&) = delete;
    ChannelHub& operator=(const ChannelHub&) = delete;

    QvMessengerRef end(Side side);
    static ChannelHub* of(QvMessengerRef messenger);

    bool send(QvMessengerRef from, const char* channel, const uint8_t* data, size_t size, QvReplyHandler reply,
              void* user);
    void respond(const QvResponseHandle* handle, const uint8_t* data, size_t size);
    void keepResponse(const QvResponseHandle* handle);
    void setHandler(QvMessengerRef side, const char* channel, QvMessageHandler handler, void* user);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace qvhost
