/*
 * Holds one process-wide FrameState through which the frame component controls the host window.
 * start() gives LinuxWindow the adopt and mayShow hooks. adopt records the window whose class name
 * matches and, under QV_FRAME_CUSTOM, removes its system frame. Under QV_FRAME_HIDDEN_AT_START,
 * mayShow then refuses to show that window until showAllowed is set. The application reaches the
 * op table through window_frame_api, and its run-after-first-frame op sets showAllowed once the
 * hidden window has been rendered. configure() must run before the window is made, because adopt
 * reads the flags at that moment.
 */
#include "window_frame.h"

#include "linux_window.h"
#include "qv_native_plugins.h"
#include "qv_widget_alignment.h"
#include "method_channel.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <functional>
#include <vector>

namespace qvlinux {

namespace {

// Shared by the hooks, the ops and WindowFrame's statics. window is a QPointer, so it reads null
// once the widget is destroyed, and every op then does nothing.
struct FrameState {
    int flags = 0;
    QPointer<QWidget> window;
    bool showAllowed = false;
    std::vector<std::function<void()>> afterFrame;
};

// A function-local static, so the state already exists when the namespace-scope initialiser in
// main.cpp calls configure before main.
FrameState& frame() {
    static FrameState state;
    return state;
}

QWidget* win() { return frame().window.data(); }

void adopt(QWidget* window, const char* className) {
    // Only the window made under kWindowClassName is adopted; any other window is left untouched.
    if (std::strcmp(className, LinuxWindow::kWindowClassName) != 0) return;
    frame().window = window;
    if (frame().flags & QV_FRAME_CUSTOM) window->setWindowFlag(Qt::FramelessWindowHint, true);
}

bool mayShow(QWidget* window) {
    // Any other window, or a frame configured without QV_FRAME_HIDDEN_AT_START, may show at any
    // time.
    if (window != win() || !(frame().flags & QV_FRAME_HIDDEN_AT_START)) return true;
    return frame().showAllowed;
}

// The window is hidden until the application allows showing it, so Qt paints nothing: render
// it into a picture, which is the application's first drawn frame.
void drawFrame() {
    // Deferred to the event loop, so the queued callbacks never run inside the op that asked for
    // them.
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* w = win()) w->grab();
        // Taking the list first means a callback that queues new work does not run in this pass;
        // clear leaves the moved-from vector empty.
        auto pending = std::move(frame().afterFrame);
        frame().afterFrame.clear();
        for (auto& fn : pending) fn();
    });
}

void opRunAfterFirstFrame(QvFrameCallback callback, void* user) {
    frame().afterFrame.push_back([callback, user] {
        frame().showAllowed = true;
        callback(user);
    });
    drawFrame();
}
void opShow() { if (QWidget* w = win()) w->show(); }
void opHide() { if (QWidget* w = win()) w->hide(); }
void opClose() { if (QWidget* w = win()) w->close(); }
void opMaximize() {
    if (QWidget* w = win()) {
        // When hidden, only the state changes, so the window comes up maximized when it is later
        // shown.
        if (w->isVisible()) w->showMaximized();
        else w->setWindowState(w->windowState() | Qt::WindowMaximized);
    }
}
void opMinimize() { if (QWidget* w = win()) w->showMinimized(); }
void opRestore() {
    if (QWidget* w = win()) {
        if (w->isVisible()) w->showNormal();
        else w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    }
}
int opIsMaximized() {
    QWidget* w = win();
    return w && (w->windowState() & Qt::WindowMaximized) ? 1 : 0;
}
void opToggleMaximized() {
    if (opIsMaximized()) opRestore();
    else opMaximize();
}
int opIsVisible() {
    QWidget* w = win();
    return w && w->isVisible() ? 1 : 0;
}
void opSetMinimumSize(double width, double height) {
    if (QWidget* w = win()) w->setMinimumSize(qRound(width), qRound(height));
}
void opSetMaximumSize(double width, double height) {
    if (QWidget* w = win()) {
        // A zero or negative width or height lifts the limit instead, e.g. (0, 600) removes both
        // bounds.
        if (width <= 0 || height <= 0) w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        else w->setMaximumSize(qRound(width), qRound(height));
    }
}
void opSetSize(double width, double height) {
    if (QWidget* w = win()) w->resize(qRound(width), qRound(height));
}
void opSetAlignment(int alignment) {
    QWidget* w = win();
    if (!w) return;
    qv_align_widget(w, alignment);
}
void opStartDrag() {
    if (QWidget* w = win(); w && w->windowHandle()) w->windowHandle()->startSystemMove();
}

const QvWindowFrameOps kOps = {1, opRunAfterFirstFrame, opShow, opHide, opClose, opMaximize, opMinimize,
                               opRestore, opToggleMaximized, opIsMaximized, opIsVisible, opSetMinimumSize,
                               opSetMaximumSize, opSetSize, opSetAlignment};
const QvWindowFrameDrag kDrag = {1, opStartDrag};
const QvWindowFrameApi kApi = {&kOps, &kDrag};

}  // namespace

void WindowFrame::configure(int flags) { frame().flags = flags; }

void WindowFrame::start() { LinuxWindow::setCreationHook({adopt, mayShow}); }

int WindowFrame::flags() { return frame().flags; }
QWidget* WindowFrame::window() { return win(); }
bool WindowFrame::showAllowed() { return frame().showAllowed; }

void WindowFrame::reset() {
    frame().window = nullptr;
    frame().showAllowed = false;
    frame().afterFrame.clear();
}

}  // namespace qvlinux

extern "C" Q_DECL_EXPORT const QvWindowFrameApi* window_frame_api(void) { return &qvlinux::kApi; }

// The frame's own channel: the title bar's drag for applications that prefer messages.
extern "C" void QvWindowFramePluginRegister(QvPluginRegistrarRef registrar) {
    auto* channel = new qvhost::MethodChannel(QvPluginRegistrarGetMessenger(registrar), QV_CHANNEL_WINDOW_FRAME);
    channel->setHandler([](const qvhost::MethodCall& call) {
        if (call.method != "startDrag") return qvhost::MethodReply::notImplemented();
        qvlinux::kDrag.start_drag();
        return qvhost::MethodReply::success();
    });
    QvPluginRegistrarSetDestructionHandler(
        registrar, [](void* user) { delete static_cast<qvhost::MethodChannel*>(user); }, channel);
}
