// The display kept awake, seen from the session bus: the real program under the test's display
// asks the session's screen saver (org.freedesktop.ScreenSaver) to stay off while Live TV's
// preview plays, and gives the inhibition back when the preview goes and when the window closes.
// The test is that screen saver: on the session bus it runs in (dbus-run-session, where
// dbus-monitor can watch the calls), else on a bus of its own that it starts.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>

#include "support/scoped_env_var.h"

#include "journey.h"

namespace {

using journey::Journey;
using journey::Report;

// Answers the two calls as a desktop's screen saver does and writes them down.
class ScreenSaverStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        const uint cookie = next_++;
        calls.append(QStringLiteral("Inhibit %1 (%2) -> %3").arg(application, reason).arg(cookie));
        return cookie;
    }
    void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }

private:
    uint next_ = 7;
};

// A session bus with the stand-in on it, for the program to be started on.
class ScreenSaverBus {
public:
    ScreenSaverBus() {
        if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && serveOn(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")))
            return;
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted(5000)) return;
        if (!qvtest::waitUntil([&] { return daemon_.canReadLine(); }, 5000)) return;
        serveOn(QString::fromUtf8(daemon_.readLine()).trimmed());
    }
    ~ScreenSaverBus() {
        QDBusConnection::disconnectFromBus(kConnection);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000)) daemon_.kill();
        }
    }
    bool ok() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    const QStringList& calls() const { return screenSaver_.calls; }

private:
    bool serveOn(const QString& address) {
        QDBusConnection bus = QDBusConnection::connectToBus(address, kConnection);
        if (bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
            bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver_, QDBusConnection::ExportAllSlots)) {
            address_ = address;
            return true;
        }
        QDBusConnection::disconnectFromBus(kConnection);
        return false;
    }

    static inline const QString kConnection = QStringLiteral("qv-screen-saver-stand-in");
    QProcess daemon_;
    ScreenSaverStandIn screenSaver_;
    QString address_;
};

TEST(KeepAwakeJourneys, LiveTvsPreviewInhibitsTheScreenSaverUntilItIsLeftOrTheWindowCloses) {
    ScreenSaverBus bus;
    ASSERT_TRUE(bus.ok()) << "needs dbus-daemon";
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const qvtest::ScopedEnvVar onTheBus("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    // The home screen plays nothing.
    qvtest::spin(1500);
    EXPECT_EQ(bus.calls(), QStringList());

    const QString inhibited = QStringLiteral("Inhibit Quorvia Player (Playing a video) -> ");
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.rect("preview").isValid(); })) << j.output();
    EXPECT_TRUE(qvtest::waitUntil([&] { return bus.calls().size() == 1; }, 20000)) << bus.calls().join(u'\n').toStdString();
    EXPECT_EQ(bus.calls(), QStringList{inhibited + u'7'});

    // Home again: the preview goes, and the inhibition with it.
    ASSERT_TRUE(j.openMenu(journey::home)) << j.output();
    EXPECT_TRUE(qvtest::waitUntil([&] { return bus.calls().size() == 2; }, 10000)) << bus.calls().join(u'\n').toStdString();
    EXPECT_EQ(bus.calls().value(1), QStringLiteral("UnInhibit 7"));

    // Playing again, then the window closed: given back before the program ends.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    EXPECT_TRUE(qvtest::waitUntil([&] { return bus.calls().size() == 3; }, 20000)) << bus.calls().join(u'\n').toStdString();
    EXPECT_EQ(bus.calls().value(2), inhibited + u'8');
    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    qvtest::spin(500);
    EXPECT_EQ(bus.calls(), (QStringList{inhibited + u'7', QStringLiteral("UnInhibit 7"), inhibited + u'8', QStringLiteral("UnInhibit 8")}));
}

}  // namespace

#include "keep_awake_journeys_display_test.moc"
