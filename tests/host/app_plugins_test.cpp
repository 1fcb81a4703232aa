// The application's platform wrappers reaching the native plugins over their channels, with
// the engine and plugins running in this process; and the same wrappers without an engine.
#include "host_test_support.h"
#include "platform/host/plugin_channel.h"
#include "platform/host/screen_info.h"
#include "platform/host/url_launcher.h"
#include "platform/host/window_close_interception.h"
#include "platform/host/window_frame.h"
#include "platform/host/window_management.h"
#include "qv_native_plugins.h"
#include "support/test_support.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>

using hosttest::HostWindowTest;

namespace {

// Registered as the system's URL handler for the schemes a test names. QDesktopServices then calls
// its open slot, which records each address instead of opening it.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Opens the host window before each test and requires a connected plugin channel. TearDown clears
// any close handler a test left, so it does not reach the next test.
class AppPluginsTest : public HostWindowTest {
protected:
    void SetUp() override {
        HostWindowTest::SetUp();
        open();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(PluginChannel::connected());
    }
    void TearDown() override {
        WindowCloseInterception::setCloseRequestHandler({});
        HostWindowTest::TearDown();
    }
    // The host window's widget, on which the checks read size, position, flags and visibility.
    QWidget* mainWindow() const { return window->GetHandle(); }
};

}  // namespace

TEST_F(AppPluginsTest, WindowManagementSizesPlacesAndKeepsOnTop) {
    QWidget* w = mainWindow();
    qvtest::await(WindowManagement::initialize());
    WindowManagement::setSize(700, 500);
    // The size arrives through the plugin channel, so it is polled for rather than read at once.
    ASSERT_TRUE(qvtest::waitUntil([w] { return w->size() == QSize(700, 500); }));

    const QRect area = w->screen()->availableGeometry();
    struct Case {
        MainWindow::Alignment alignment;
        QPoint expected;
    };
    // Expected positions of a 700x500 window inside the screen's available area. QRect's right()
    // and bottom() are inclusive, hence the +1. For an area from (0,0) to (1919,1079),
    // bottom-right gives (1920-700, 1080-500) = (1220, 580), and center gives x = (1920-700)/2 =
    // 610.
    const Case cases[] = {
        {MainWindow::Alignment::topLeft, area.topLeft()},
        {MainWindow::Alignment::bottomRight, QPoint(area.right() + 1 - 700, area.bottom() + 1 - 500)},
        {MainWindow::Alignment::center, QPoint(area.x() + (area.width() - 700) / 2, area.y() + (area.height() - 500) / 2)},
    };
    for (const Case& c : cases) {
        WindowManagement::setAlignment(c.alignment);
        // When a position is not reached, the alignment is printed as its number.
        EXPECT_TRUE(qvtest::waitUntil([&] { return w->pos() == c.expected; })) << static_cast<int>(c.alignment);
    }

    // Always on top keeps a shown window shown.
    qvlinux::WindowFrame::reset();  // the test window is not the one the frame holds back
    // The window is shown first because setting a window flag in Qt hides a visible widget. The
    // checks below require that the stays-on-top change leaves it shown.
    w->show();
    ASSERT_TRUE(w->isVisible());
    WindowManagement::setTopmost(true);
    ASSERT_TRUE(qvtest::waitUntil([w] { return bool(w->windowFlags() & Qt::WindowStaysOnTopHint); }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(qvtest::await(WindowManagement::isTopmost()));
    // Turning the flag off must also keep the window visible.
    WindowManagement::setTopmost(false);
    EXPECT_FALSE(qvtest::await(WindowManagement::isTopmost()));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AppPluginsTest, ACloseRequestGoesToTheApplicationWhichDecides) {
    // QPointer becomes null once the widget is deleted, which is how the test sees that the window
    // really closed.
    QPointer<QWidget> w = mainWindow();
    int asked = 0;
    bool allow = false;
    WindowCloseInterception::setCloseRequestHandler([&] {
        ++asked;
        return allow;
    });
    // Gives the plugin event-loop turns to receive the handler before the first close.
    qvtest::spin(20);  // the plugin learns of the handler

    w->close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return asked == 1; }));
    // After the refusal, waits a little longer so that a late close would have had time to delete
    // the window before the check.
    qvtest::spin(50);
    EXPECT_FALSE(w.isNull());

    allow = true;
    w->close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return w.isNull(); }));
    EXPECT_EQ(asked, 2);
}

// Setting a handler and then clearing it must leave no interception behind, so the close goes
// through without anyone being asked.
TEST_F(AppPluginsTest, WithoutAHandlerTheWindowClosesAtOnce) {
    QPointer<QWidget> w = mainWindow();
    WindowCloseInterception::setCloseRequestHandler([] { return false; });
    WindowCloseInterception::setCloseRequestHandler({});
    qvtest::spin(20);
    w->close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return w.isNull(); }));
}

// The primary display reported over the channel must match Qt's own primary screen field by field.
// The list of all displays must hold one entry per screen and include that one.
TEST_F(AppPluginsTest, ScreenInformationDescribesTheDisplays) {
    QScreen* primary = QGuiApplication::primaryScreen();
    const std::optional<DisplayInfo> d = qvtest::await(ScreenInfo::primaryDisplay());
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->size, primary->geometry().size());
    EXPECT_EQ(d->visibleFrame, primary->availableGeometry());
    EXPECT_EQ(d->scaleFactor, primary->devicePixelRatio());
    EXPECT_EQ(d->name, primary->name());
    const QList<DisplayInfo> all = qvtest::await(ScreenInfo::allDisplays());
    ASSERT_EQ(all.size(), QGuiApplication::screens().size());
    EXPECT_TRUE(all.contains(*d));
}

TEST_F(AppPluginsTest, OnlyWebAndStoreAddressesAreLaunched) {
    UrlRecorder recorder;
    // Every listed scheme goes to the recorder. An address that is not recorded was therefore
    // refused by the launcher, not lost for want of a handler.
    for (const char* scheme : {"http", "https", "ms-windows-store", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    struct Case {
        const char* url;
        bool launched;
    };
    const Case cases[] = {
        {"https://www.example.com/watch?v=abc", true},
        {"http://example.com", true},
        {"ms-windows-store://pdp/?productid=9ABC", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/x", false},
        {"javascript:alert(1)", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        recorder.opened.clear();
        // canLaunch and launch must agree for each address. An address reaches the recorder only
        // when both allow it.
        EXPECT_EQ(UrlLauncher::canLaunch(url), c.launched) << c.url;
        EXPECT_EQ(qvtest::await(UrlLauncher::launch(url)), c.launched) << c.url;
        // The plugin opened it (the application does not call the system itself here).
        EXPECT_EQ(recorder.opened, c.launched ? QList<QUrl>{url} : QList<QUrl>{}) << c.url;
    }
    // Removes the handlers before the recorder is destroyed at the end of the test.
    for (const char* scheme : {"http", "https", "ms-windows-store", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

// Calls the launcher's channel directly, without the wrapper's own checks. The host itself must
// refuse a file address, an address with a space and one with no host, and nothing may reach the
// file handler.
TEST_F(AppPluginsTest, TheHostRefusesAddressesTheApplicationWouldNotSend) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const PluginChannel channel(QStringLiteral(QV_CHANNEL_URL_LAUNCHER));
    for (const char* url : {"file:///etc/passwd", "https://exa mple.com", "https://"}) {
        const MethodResult r =
            qvtest::await(channel.call(QStringLiteral("launch"), QJsonObject{{QStringLiteral("url"), QString::fromLatin1(url)}}));
        // ok() says the call itself succeeded; the refusal is carried by the false value.
        EXPECT_TRUE(r.ok()) << url;
        EXPECT_FALSE(r.value.toBool()) << url;
    }
    EXPECT_TRUE(recorder.opened.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(AppPluginsTest, EveryPluginAnswersOnItsChannel) {
    struct Case {
        const char* channel;
        const char* method;
        MethodResult::Kind kind;
    };
    // Unknown methods and unknown channels give notImplemented, calls that lack their arguments
    // give error, and each plugin answers on its own channel.
    const Case cases[] = {
        {QV_CHANNEL_WINDOW_FRAME, "nosuchmethod", MethodResult::Kind::notImplemented},
        {QV_CHANNEL_WINDOW_CLOSE, "setIntercepting", MethodResult::Kind::error},  // needs {enabled}
        {QV_CHANNEL_VIDEO_PLAYER, "ensureInitialized", MethodResult::Kind::success},
        {QV_CHANNEL_VIDEO_OUTPUT, "anything", MethodResult::Kind::notImplemented},
        {QV_CHANNEL_SCREEN_INFO, "getAllDisplays", MethodResult::Kind::success},
        {QV_CHANNEL_URL_LAUNCHER, "canLaunch", MethodResult::Kind::error},  // needs {url}
        {QV_CHANNEL_SYSTEM_VOLUME, "getVolume", MethodResult::Kind::notImplemented},
        {QV_CHANNEL_WINDOW_MANAGER, "ensureInitialized", MethodResult::Kind::success},
        {"quorvia/no_such_channel", "anything", MethodResult::Kind::notImplemented},
    };
    for (const Case& c : cases) {
        const MethodResult r = qvtest::await(PluginChannel(QString::fromLatin1(c.channel)).call(QString::fromLatin1(c.method)));
        EXPECT_EQ(r.kind, c.kind) << c.channel << " " << c.method;
    }
    const MethodResult mpv = qvtest::await(PluginChannel(QStringLiteral(QV_CHANNEL_VIDEO_PLAYER)).call(QStringLiteral("ensureInitialized")));
    // The video player's initialize reply must carry an mpvClientApi number above zero.
    EXPECT_GT(mpv.value.toObject().value(QStringLiteral("mpvClientApi")).toDouble(), 0);
}

TEST_F(AppPluginsTest, ACallPendingWhenTheEngineStopsIsAnswered) {
    const PluginChannel channel(QStringLiteral("quorvia/test_echo"));
    // Nobody answers on this channel; the engine stops before the call is delivered.
    bool answered = false;
    channel.invoke(QStringLiteral("x"), QJsonValue(), [&](const MethodResult& r) {
        answered = true;
        EXPECT_EQ(r.kind, MethodResult::Kind::notImplemented);
    });
    // Dropping the host window ends the engine, as the disconnected channel afterwards shows. The
    // pending call must still reach its callback, with notImplemented.
    window.reset();
    EXPECT_TRUE(qvtest::waitUntil([&] { return answered; }));
    EXPECT_FALSE(PluginChannel::connected());
}

// Without an engine the wrappers work on the application's own window.
TEST(AppPlatformWithoutHost, WrappersActOnTheApplicationsOwnWindow) {
    // No fixture runs here, so no engine may be connected. The wrappers then act on the widget
    // given to setFallbackWindow.
    ASSERT_FALSE(PluginChannel::connected());
    QWidget own;
    // Keeps the application running when this widget closes, since Qt would otherwise quit on its
    // last window closing.
    own.setAttribute(Qt::WA_QuitOnClose, false);
    own.setGeometry(10, 10, 400, 300);
    WindowFrame::setFallbackWindow(&own);

    WindowManagement::setSize(640, 480);
    EXPECT_EQ(own.size(), QSize(640, 480));
    WindowManagement::setAlignment(MainWindow::Alignment::topLeft);
    EXPECT_EQ(own.pos(), own.screen()->availableGeometry().topLeft());
    own.show();
    WindowManagement::setTopmost(true);
    EXPECT_TRUE(own.isVisible());
    EXPECT_TRUE(qvtest::await(WindowManagement::isTopmost()));

    int asked = 0;
    // The handler allows only the second ask, so the first close is refused and the second goes
    // through.
    WindowCloseInterception::setCloseRequestHandler([&] { return ++asked == 2; });
    own.close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return asked == 1; }));
    EXPECT_TRUE(own.isVisible());
    own.close();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !own.isVisible(); }));
    EXPECT_EQ(asked, 2);
    WindowCloseInterception::setCloseRequestHandler({});

    // With no engine, a direct channel call gets notImplemented, yet the screen wrapper still
    // yields a display.
    const MethodResult r = qvtest::await(PluginChannel(QStringLiteral(QV_CHANNEL_SCREEN_INFO)).call(QStringLiteral("getPrimaryDisplay")));
    EXPECT_EQ(r.kind, MethodResult::Kind::notImplemented);
    EXPECT_TRUE(qvtest::await(ScreenInfo::primaryDisplay()).has_value());

    QList<QUrl> captured;
    // The opener replaces the system call and records what it receives. The file address must be
    // refused before it gets there.
    UrlLauncher::setOpener([&](const QUrl& url) {
        captured.append(url);
        return true;
    });
    EXPECT_TRUE(qvtest::await(UrlLauncher::launch(QUrl(QStringLiteral("https://example.com/t")))));
    EXPECT_FALSE(qvtest::await(UrlLauncher::launch(QUrl(QStringLiteral("file:///bin/sh")))));
    EXPECT_EQ(captured, QList<QUrl>{QUrl(QStringLiteral("https://example.com/t"))});
    // Resets the opener and the fallback window so later tests see neither.
    UrlLauncher::setOpener({});
    WindowFrame::setFallbackWindow(nullptr);
}

#include "app_plugins_test.moc"
