// A small application library that the host tests start in place of the player. It records
// its entry call and, as the environment value QV_TEST_APP asks (a comma list), prints its
// arguments, allows the window to show, intercepts or requests a close.
#include "qv_app_messenger.h"
#include "qv_native_plugins.h"
#include "quorvia_app.h"
#include "window_frame_api.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <string>

#include <dlfcn.h>

namespace {

// Splits QV_TEST_APP on commas and matches whole items only, so "allow-show,close-after-show"
// enables exactly those two actions. An unset or empty variable enables none.
bool wants(const char* action) {
    return qEnvironmentVariable("QV_TEST_APP").split(QLatin1Char(',')).contains(QLatin1String(action));
}

// Flushes after each line, so a line is not lost in the stdio buffer if the process is killed or
// crashes.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Finds the frame operations by symbol among the libraries already loaded into the process. Gives
// null when no window_frame_api is exported.
const QvWindowFrameOps* frameOps() {
    auto fn = reinterpret_cast<QvWindowFrameApiFn>(dlsym(RTLD_DEFAULT, "window_frame_api"));
    return fn ? fn()->ops : nullptr;
}

// Looks the messenger up the same way as frameOps, and gives null when the symbol is absent.
const QvAppMessengerApi* messenger() {
    auto fn = reinterpret_cast<QvAppMessengerFn>(dlsym(RTLD_DEFAULT, QV_APP_MESSENGER_SYMBOL));
    return fn ? fn() : nullptr;
}

// Sends without a reply callback. Does nothing when the process exports no messenger.
void sendCall(const char* channel, const std::string& json) {
    if (const QvAppMessengerApi* m = messenger())
        m->send(m->messenger, channel, reinterpret_cast<const uint8_t*>(json.data()), json.size(), nullptr, nullptr);
}

QWidget* mainWindow() {
    // The engine view is published as the application property qv.engineView. Its top-level window
    // is the one to close, and there is none when the property holds no widget.
    auto* view = qobject_cast<QWidget*>(qApp->property("qv.engineView").value<QObject*>());
    return view ? view->window() : nullptr;
}

// Runs once the frame allows showing. It prints visibility before and after ops->show, so a test
// sees that allowing alone leaves the window hidden: "allowed visible=0", then "shown visible=1".
// The close is queued with a zero timer, so it happens on the event loop after this callback has
// returned.
void onShown(void*) {
    const QvWindowFrameOps* ops = frameOps();
    say(std::string("allowed visible=") + (ops->is_visible() ? "1" : "0"));
    ops->show();
    say(std::string("shown visible=") + (ops->is_visible() ? "1" : "0"));
    if (wants("close-after-show"))
        QTimer::singleShot(0, qApp, [] { if (QWidget* w = mainWindow()) w->close(); });
}

// Answers every message on the close channel with a null result, so each call gets a reply. Only a
// body containing "onWindowClose" prints close-requested and asks for destroyWindow; any other
// call is only answered.
void onCloseChannel(QvMessengerRef m, const QvChannelMessage* message, void*) {
    const std::string call(reinterpret_cast<const char*>(message->data), message->size);
    if (call.find("\"onWindowClose\"") != std::string::npos) {
        say("close-requested");
        sendCall(QV_CHANNEL_WINDOW_CLOSE, R"({"method":"destroyWindow","args":null})");
    }
    const std::string ok = R"({"result":null})";
    messenger()->respond(m, message->response_handle, reinterpret_cast<const uint8_t*>(ok.data()), ok.size());
}

}  // namespace

// Stores the arguments and adds one to qv.test.entryCalls, which the host tests read back. It
// returns 0 at once; the requested actions then run from callbacks on the event loop.
extern "C" Q_DECL_EXPORT int quorvia_app_main(int argc, const char* const* argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromUtf8(argv[i]);
    qApp->setProperty("qv.test.entryArgs", args);
    qApp->setProperty("qv.test.entryCalls", qApp->property("qv.test.entryCalls").toInt() + 1);
    if (wants("print-args")) {
        for (int i = 0; i < argc; ++i) {
            std::string hex;
            // Writes each byte as two lowercase hex digits, so "ab" gives [6162] and an empty
            // argument gives []. The cast to unsigned char keeps bytes above 0x7f from printing
            // sign-extended.
            for (const char* p = argv[i]; *p; ++p) {
                char b[3];
                std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(*p));
                hex += b;
            }
            say("arg " + std::to_string(i) + " [" + hex + "]");
        }
    }
    if (wants("intercept-close")) {
        // The handler is set before interception is asked for, so the first close message already
        // has a receiver.
        if (const QvAppMessengerApi* m = messenger()) m->set_handler(m->messenger, QV_CHANNEL_WINDOW_CLOSE, onCloseChannel, nullptr);
        sendCall(QV_CHANNEL_WINDOW_CLOSE, R"({"method":"setIntercepting","args":{"enabled":true}})");
    }
    // Without allow-show no first-frame callback is set, and the fixture never shows the window.
    if (wants("allow-show") && frameOps()) frameOps()->run_after_first_frame(onShown, nullptr);
    return 0;
}
