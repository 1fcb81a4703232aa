#pragma once

// JSON method calls over one named channel: {"method", "args"} in, {"result"} or {"error"} out,
// an empty answer for a method nobody implements.
#include "qv_plugin_registrar.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qvhost {

using Json = nlohmann::json;

struct MethodReply {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    Json value;
    std::string errorCode;
    std::string errorMessage;

    static MethodReply success(Json value = nullptr);
    static MethodReply error(std::string code, std::string message);
    static MethodReply notImplemented();

    std::vector<uint8_t> encode() const;
    static MethodReply decode(const uint8_t* data, size_t size);
};

struct MethodCall {
    std::string method;
    Json args;

    std::vector<uint8_t> encode() const;
    // False for bytes that are not a method call.
    static bool decode(const uint8_t* data, size_t size, MethodCall& out);
};

class MethodChannel {
public:
    using Handler = std::function<MethodReply(const MethodCall& call)>;
    using ResultCallback = std::function<void(const MethodReply& reply)>;

    MethodChannel(QvMessengerRef messenger, std::string name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return name_; }
    void setHandler(Handler handler);
    // Calls a method on the other side; `onResult` (optional) gets its answer later.
    void invoke(const std::string& method, Json args = nullptr, ResultCallback onResult = {});

private:
    static void dispatch(QvMessengerRef messenger, const QvChannelMessage* message, void* user);

    QvMessengerRef messenger_;
    std::string name_;
    Handler handler_;
};

}  // namespace qvhost
