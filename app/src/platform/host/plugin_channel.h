#pragma once

#include <QCoroTask>
#include <QJsonValue>
#include <QString>

#include <functional>

// The answer to a method call on a plugin's channel.
struct MethodResult {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    QJsonValue value;
    QString errorCode;
    QString errorMessage;

    bool ok() const { return kind == Kind::success; }
    static MethodResult success(QJsonValue value = QJsonValue());
    static MethodResult error(QString code, QString message);
    static MethodResult notImplemented();
};

// A named channel to one of the host's native plugins: JSON method calls both ways, answered
// later on the event loop. Outside an engine (tests, tools) nothing is connected: every call is
// answered "not implemented" and the platform wrappers act on the application's own window.
class PluginChannel {
public:
    using Handler = std::function<MethodResult(const QString& method, const QJsonValue& args)>;
    using ResultCallback = std::function<void(const MethodResult& result)>;

    explicit PluginChannel(QString name);
    const QString& name() const { return name_; }

    // True while the application runs inside an engine that carries plugins.
    static bool connected();

    void invoke(const QString& method, const QJsonValue& args = QJsonValue(), ResultCallback onResult = {}) const;
    QCoro::Task<MethodResult> call(const QString& method, const QJsonValue& args = QJsonValue()) const;

    // Answers the calls the plugin makes on this channel (replacing an earlier handler); an empty
    // handler removes it. Handlers belong to the engine running when they are set.
    void setMethodCallHandler(Handler handler) const;

    // The bytes on the wire.
    static QByteArray encodeCall(const QString& method, const QJsonValue& args);
    static MethodResult decodeReply(const QByteArray& bytes);

private:
    QString name_;
};
