/*
 * Carries JSON method calls between the application and the host's native plugins through a
 * messenger API found at run time by symbol lookup. Outgoing calls are sent as {method, args} with
 * a heap-held callback that the reply path takes back and runs on the decoded envelope. Incoming
 * calls reach onMessage, which looks up the channel's handler in a process-wide table and answers
 * with an encoded envelope. Without the symbol, every call is answered not implemented from the
 * event loop.
 */
#include "platform/host/plugin_channel.h"

#include "qv_app_messenger.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <coroutine>
#include <memory>

#include <dlfcn.h>

namespace {

const QvAppMessengerApi* messenger() {
    // Looked up once, on first use; a missing symbol leaves a null function for the rest of the
    // run.
    static const auto lookup = reinterpret_cast<QvAppMessengerFn>(dlsym(RTLD_DEFAULT, QV_APP_MESSENGER_SYMBOL));
    return lookup ? lookup() : nullptr;
}

QHash<QString, PluginChannel::Handler>& handlers() {
    static QHash<QString, PluginChannel::Handler> table;
    return table;
}

QByteArray encodeReply(const MethodResult& result) {
    // Not implemented goes back as no bytes at all, which decodeReply reads back as not
    // implemented.
    if (result.kind == MethodResult::Kind::notImplemented) return {};
    QJsonObject envelope;
    if (result.ok()) {
        envelope.insert(QStringLiteral("result"), result.value);
    } else {
        envelope.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), result.errorCode},
                                                             {QStringLiteral("message"), result.errorMessage}});
    }
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

void onMessage(QvMessengerRef m, const QvChannelMessage* message, void*) {
    const QvAppMessengerApi* api = messenger();
    if (!api) return;
    MethodResult result;
    // Bytes that are not a JSON object give an empty object, so method is empty and the call is
    // answered bad-call.
    const QJsonObject call =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char*>(message->data), qsizetype(message->size))).object();
    const QString method = call.value(QStringLiteral("method")).toString();
    const auto it = handlers().constFind(QString::fromUtf8(message->channel));
    if (method.isEmpty()) result = MethodResult::error(QStringLiteral("bad-call"), QStringLiteral("not a method call"));
    else if (it != handlers().constEnd() && *it) result = (*it)(method, call.value(QStringLiteral("args")));
    const QByteArray bytes = encodeReply(result);
    // Once past the messenger check, every message is answered through its response handle, even
    // with empty bytes.
    api->respond(m, message->response_handle, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

struct ReplyAwaiter {
    PluginChannel channel;
    QString method;
    QJsonValue args;
    MethodResult result;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        // The lambda captures this, so the awaiter must stay alive in the suspended coroutine
        // frame until the callback runs; the coroutine then continues inside that callback.
        channel.invoke(method, args, [this, handle](const MethodResult& r) {
            result = r;
            handle.resume();
        });
    }
    MethodResult await_resume() { return std::move(result); }
};

}  // namespace

MethodResult MethodResult::success(QJsonValue value) {
    MethodResult r;
    r.kind = Kind::success;
    r.value = std::move(value);
    return r;
}

MethodResult MethodResult::error(QString code, QString message) {
    MethodResult r;
    r.kind = Kind::error;
    r.errorCode = std::move(code);
    r.errorMessage = std::move(message);
    return r;
}

MethodResult MethodResult::notImplemented() { return MethodResult{}; }

PluginChannel::PluginChannel(QString name) : name_(std::move(name)) {}

bool PluginChannel::connected() { return messenger() != nullptr; }

QByteArray PluginChannel::encodeCall(const QString& method, const QJsonValue& args) {
    QJsonObject call{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}};
    return QJsonDocument(call).toJson(QJsonDocument::Compact);
}

MethodResult PluginChannel::decodeReply(const QByteArray& bytes) {
    if (bytes.isEmpty()) return MethodResult::notImplemented();
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject envelope = doc.object();
    // A "result" key counts as success even when its value is null, and it wins when an "error"
    // key is also present.
    if (envelope.contains(QStringLiteral("result"))) return MethodResult::success(envelope.value(QStringLiteral("result")));
    if (envelope.value(QStringLiteral("error")).isObject()) {
        const QJsonObject error = envelope.value(QStringLiteral("error")).toObject();
        return MethodResult::error(error.value(QStringLiteral("code")).toString(),
                                   error.value(QStringLiteral("message")).toString());
    }
    // Anything else, including bytes that are not JSON or an "error" that is not an object,
    // becomes a bad-reply error.
    return MethodResult::error(QStringLiteral("bad-reply"), QStringLiteral("the answer is not a method reply"));
}

void PluginChannel::invoke(const QString& method, const QJsonValue& args, ResultCallback onResult) const {
    const QvAppMessengerApi* api = messenger();
    const QByteArray bytes = encodeCall(method, args);
    if (!api) {
        // Answered later all the same, so callers see one behaviour.
        if (onResult) QTimer::singleShot(0, qApp, [onResult] { onResult(MethodResult::notImplemented()); });
        return;
    }
    const QByteArray channel = name_.toUtf8();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    if (!onResult) {
        api->send(api->messenger, channel.constData(), data, size_t(bytes.size()), nullptr, nullptr);
        return;
    }
    // The callback waits on the heap until the reply function takes it into a unique_ptr, which
    // deletes it after its single call.
    auto* box = new ResultCallback(std::move(onResult));
    const bool sent = api->send(
        api->messenger, channel.constData(), data, size_t(bytes.size()),
        [](const uint8_t* reply, size_t size, void* user) {
            std::unique_ptr<ResultCallback> fn(static_cast<ResultCallback*>(user));
            (*fn)(decodeReply(QByteArray(reinterpret_cast<const char*>(reply), qsizetype(size))));
        },
        box);
    // When send reports failure, the box is taken back into a shared_ptr, which the copyable timer
    // lambda can hold, and the callback is answered no-engine from the event loop.
    if (!sent) {
        std::shared_ptr<ResultCallback> fn(box);
        QTimer::singleShot(0, qApp, [fn] {
            (*fn)(MethodResult::error(QStringLiteral("no-engine"), QStringLiteral("the engine is gone")));
        });
    }
}

// The coroutine lambda takes the awaiter as a by-value parameter, so that copy lives in the
// coroutine frame for the whole wait.
QCoro::Task<MethodResult> PluginChannel::call(const QString& method, const QJsonValue& args) const {
    // The awaiter carries copies: the caller's arguments may be gone when the answer comes.
    return [](ReplyAwaiter awaiter) -> QCoro::Task<MethodResult> { co_return co_await awaiter; }(
        ReplyAwaiter{*this, method, args, {}});
}

void PluginChannel::setMethodCallHandler(Handler handler) const {
    const bool set = static_cast<bool>(handler);
    if (set) handlers().insert(name_, std::move(handler));
    else handlers().remove(name_);
    if (const QvAppMessengerApi* api = messenger())
        api->set_handler(api->messenger, name_.toUtf8().constData(), set ? &onMessage : nullptr, nullptr);
}
