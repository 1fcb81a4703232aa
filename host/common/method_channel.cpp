/*
 * Encodes method calls and replies as JSON text and carries them over a messenger channel. A call
 * is `{"method", "args"}`; a reply is `{"result": value}` or `{"error": {code, message}}`, and an
 * empty payload stands for not implemented. `dispatch` decodes an incoming call, runs the handler
 * and answers before returning. `invoke` sends a call and hands the decoded reply to a heap-held
 * callback that is freed once it has run.
 */
#include "method_channel.h"

#include <utility>

namespace qvhost {

MethodReply MethodReply::success(Json value) {
    MethodReply r;
    r.kind = Kind::success;
    r.value = std::move(value);
    return r;
}

MethodReply MethodReply::error(std::string code, std::string message) {
    MethodReply r;
    r.kind = Kind::error;
    r.errorCode = std::move(code);
    r.errorMessage = std::move(message);
    return r;
}

MethodReply MethodReply::notImplemented() { return MethodReply{}; }

std::vector<uint8_t> MethodReply::encode() const {
    // Zero bytes decode back to not implemented, so the hub's empty answers (no handler, hub
    // destroyed) read as not implemented too.
    if (kind == Kind::notImplemented) return {};
    Json envelope = kind == Kind::success ? Json{{"result", value}}
                                          : Json{{"error", {{"code", errorCode}, {"message", errorMessage}}}};
    const std::string text = envelope.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

MethodReply MethodReply::decode(const uint8_t* data, size_t size) {
    if (!data || size == 0) return notImplemented();
    // With exceptions off, bad text parses to a discarded value that is not an object; for example
    // the text `[1]` also ends as `bad-reply`.
    const Json envelope = Json::parse(data, data + size, nullptr, false);
    if (envelope.is_object()) {
        // `result` is checked first, so an envelope holding both `result` and `error` reads as
        // success.
        if (auto it = envelope.find("result"); it != envelope.end()) return success(*it);
        if (auto it = envelope.find("error"); it != envelope.end() && it->is_object()) {
            auto text = [&](const char* key) {
                auto field = it->find(key);
                // A missing or non-string `code` or `message` becomes an empty string.
                return field != it->end() && field->is_string() ? field->get<std::string>() : std::string();
            };
            return error(text("code"), text("message"));
        }
    }
    return error("bad-reply", "the answer is not a method reply");
}

std::vector<uint8_t> MethodCall::encode() const {
    const std::string text = Json{{"method", method}, {"args", args}}.dump();
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool MethodCall::decode(const uint8_t* data, size_t size, MethodCall& out) {
    if (!data || size == 0) return false;
    const Json call = Json::parse(data, data + size, nullptr, false);
    if (!call.is_object()) return false;
    auto method = call.find("method");
    if (method == call.end() || !method->is_string()) return false;
    out.method = method->get<std::string>();
    auto args = call.find("args");
    // Missing `args` become a null Json value.
    out.args = args == call.end() ? Json() : *args;
    return true;
}

MethodChannel::MethodChannel(QvMessengerRef messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

MethodChannel::~MethodChannel() {
    // Removes the registration so the hub cannot call `dispatch` with this destroyed object as
    // `user`.
    if (handler_) QvMessengerSetHandler(messenger_, name_.c_str(), nullptr, nullptr);
}

void MethodChannel::setHandler(Handler handler) {
    handler_ = std::move(handler);
    // `this` is the user pointer, so the channel must stay at this address while a handler is
    // registered.
    QvMessengerSetHandler(messenger_, name_.c_str(), handler_ ? &MethodChannel::dispatch : nullptr, this);
}

void MethodChannel::dispatch(QvMessengerRef messenger, const QvChannelMessage* message, void* user) {
    auto* self = static_cast<MethodChannel*>(user);
    MethodCall call;
    // A message that is not a valid call is answered `bad-call` without calling the handler.
    MethodReply reply = MethodCall::decode(message->data, message->size, call)
                            ? self->handler_(call)
                            : MethodReply::error("bad-call", "the message is not a method call");
    const std::vector<uint8_t> bytes = reply.encode();
    // Answering inside the handler call erases the pending entry, so the hub does not add its own
    // empty answer.
    QvMessengerRespond(messenger, message->response_handle, bytes.data(), bytes.size());
}

void MethodChannel::invoke(const std::string& method, Json args, ResultCallback onResult) {
    const std::vector<uint8_t> bytes = MethodCall{method, std::move(args)}.encode();
    // Without a callback the reply handler is null, and the hub drops the reply.
    if (!onResult) {
        QvMessengerSend(messenger_, name_.c_str(), bytes.data(), bytes.size(), nullptr, nullptr);
        return;
    }
    // The callback goes on the heap because the C reply handler only takes a `void*`; the handler
    // runs it and then deletes it.
    auto* box = new ResultCallback(std::move(onResult));
    const bool sent = QvMessengerSend(
        messenger_, name_.c_str(), bytes.data(), bytes.size(),
        [](const uint8_t* data, size_t size, void* user) {
            auto* fn = static_cast<ResultCallback*>(user);
            (*fn)(MethodReply::decode(data, size));
            delete fn;
        },
        box);
    // A failed send never runs the reply handler, so the callback is answered `no-engine` here and
    // freed.
    if (!sent) {
        (*box)(MethodReply::error("no-engine", "the engine is gone"));
        delete box;
    }
}

}  // namespace qvhost
