#include "platform/host/session_display_awake.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include "platform/host/plugin_channel.h"
#include "qv_native_plugins.h"

#include <QJsonObject>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#endif

SessionDisplayAwake::SessionDisplayAwake(QObject* parent) : QObject(parent) {
    // Never left held once the application is done, whatever still plays then.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { setHeld(false); });
}

SessionDisplayAwake::~SessionDisplayAwake() { setHeld(false); }

void SessionDisplayAwake::setHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    if (held) inhibit();
    else uninhibit();
}

#ifdef Q_OS_WIN

// The host's video output plugin sets the thread execution state on the host's message loop
// thread, which lives as long as the window, and clears it when the engine stops.
void SessionDisplayAwake::inhibit() {
    PluginChannel(QStringLiteral(QV_CHANNEL_VIDEO_OUTPUT)).invoke(QStringLiteral("setKeepAwake"), QJsonObject{{QStringLiteral("awake"), true}});
}

void SessionDisplayAwake::uninhibit() {
    PluginChannel(QStringLiteral(QV_CHANNEL_VIDEO_OUTPUT)).invoke(QStringLiteral("setKeepAwake"), QJsonObject{{QStringLiteral("awake"), false}});
}

#else

namespace {
// Asking for the session bus where the session has none would have libdbus launch one of its own.
bool sessionHasBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}
}  // namespace

void SessionDisplayAwake::inhibit() {
    if (cookie_ || inhibiting_ || !sessionHasBus()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("Playing a video");
    inhibiting_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        inhibiting_ = false;
        const QDBusPendingReply<quint32> reply = *w;
        if (reply.isError()) return;  // no screen saver in this session: nothing to hold
        cookie_ = reply.value();
        // Released while the answer was on its way.
        if (!held_) uninhibit();
    });
}

// Waited for, briefly: a release sent without waiting may still be in the connection's queue
// when the application ends right after (the window closed), and then never reaches the screen
// saver. A screen saver answers at once.
void SessionDisplayAwake::uninhibit() {
    if (!cookie_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("UnInhibit"));
    call << *cookie_;
    cookie_.reset();
    QDBusConnection::sessionBus().call(call, QDBus::Block, kReleaseWaitMs);
}

#endif
