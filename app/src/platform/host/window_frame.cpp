/*
 * Drives the main window through a frame table when the running program exports a window_frame_api
 * symbol. When it does not, the same calls act directly on the widget registered with
 * setFallbackWindow. The table is looked up once and cached. Each MainWindow method tries the
 * table's ops first, otherwise acts on the fallback widget, and does nothing when neither exists.
 * runAfterFirstFrame defers setup until the host reports a drawn frame, or without a host until
 * the first pass of the event loop.
 */
#include "platform/host/window_frame.h"

#include "qv_widget_alignment.h"
#include "window_frame_api.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <dlfcn.h>

namespace {

const QvWindowFrameApi* hostApi() {
    // Looked up in the global symbol scope on first use only; a missing symbol caches nullptr, so
    // the process never searches again.
    static const QvWindowFrameApi* api = [] () -> const QvWindowFrameApi* {
        void* symbol = dlsym(RTLD_DEFAULT, "window_frame_api");
        if (!symbol) return nullptr;
        return reinterpret_cast<QvWindowFrameApiFn>(symbol)();
    }();
    return api;
}

const QvWindowFrameOps* ops() {
    const QvWindowFrameApi* api = hostApi();
    return api ? api->ops : nullptr;
}

QPointer<QWidget>& fallback() {
    // QPointer clears itself when the widget is destroyed, so target() then returns nullptr and
    // every fallback branch does nothing.
    static QPointer<QWidget> window;
    return window;
}

QWidget* target() { return fallback().data(); }

}  // namespace

bool WindowFrame::hostProvided() { return ops() != nullptr; }
void WindowFrame::setFallbackWindow(QWidget* window) { fallback() = window; }
QWidget* WindowFrame::fallbackWindow() { return target(); }

void WindowFrame::runAfterFirstFrame(std::function<void()> setup) {
    if (const auto* o = ops()) {
        // Moved to the heap because the C callback carries only a void pointer; the callback runs
        // the function and then deletes it.
        auto* boxed = new std::function<void()>(std::move(setup));
        o->run_after_first_frame(
            [](void* user) {
                auto* fn = static_cast<std::function<void()>*>(user);
                (*fn)();
                delete fn;
            },
            boxed);
        return;
    }
    // No host: the first frame is the first pass of the event loop after the widget tree exists.
    QTimer::singleShot(0, qApp, [setup = std::move(setup)] {
        // grab() makes the widget paint itself once into a pixmap before setup runs.
        if (QWidget* w = target()) w->grab();
        setup();
    });
}

void MainWindow::show() {
    if (const auto* o = ops()) return o->show();
    if (QWidget* w = target()) w->show();
}
void MainWindow::hide() {
    if (const auto* o = ops()) return o->hide();
    if (QWidget* w = target()) w->hide();
}
void MainWindow::close() {
    if (const auto* o = ops()) return o->close();
    if (QWidget* w = target()) w->close();
}
void MainWindow::maximize() {
    if (const auto* o = ops()) return o->maximize();
    if (QWidget* w = target()) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}
void MainWindow::minimize() {
    if (const auto* o = ops()) return o->minimize();
    if (QWidget* w = target()) w->setWindowState(w->windowState() | Qt::WindowMinimized);
}
void MainWindow::restore() {
    if (const auto* o = ops()) return o->restore();
    if (QWidget* w = target()) w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
}
void MainWindow::toggleMaximized() {
    if (const auto* o = ops()) return o->toggle_maximized();
    if (isMaximized()) restore(); else maximize();
}
bool MainWindow::isMaximized() {
    if (const auto* o = ops()) return o->is_maximized() != 0;
    QWidget* w = target();
    return w && (w->windowState() & Qt::WindowMaximized);
}
bool MainWindow::isVisible() {
    if (const auto* o = ops()) return o->is_visible() != 0;
    QWidget* w = target();
    return w && w->isVisible();
}
void MainWindow::setMinimumSize(double width, double height) {
    if (const auto* o = ops()) return o->set_minimum_size(width, height);
    if (QWidget* w = target()) w->setMinimumSize(qRound(width), qRound(height));
}
void MainWindow::setMaximumSize(double width, double height) {
    if (const auto* o = ops()) return o->set_maximum_size(width, height);
    if (QWidget* w = target()) {
        // A zero or negative value lifts the limit entirely: setMaximumSize(0, 600) removes the
        // height limit as well as the width limit.
        if (width <= 0 || height <= 0) w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        else w->setMaximumSize(qRound(width), qRound(height));
    }
}
void MainWindow::setSize(double width, double height) {
    if (const auto* o = ops()) return o->set_size(width, height);
    if (QWidget* w = target()) w->resize(qRound(width), qRound(height));
}
void MainWindow::setAlignment(Alignment alignment) {
    if (const auto* o = ops()) return o->set_alignment(static_cast<int>(alignment));
    QWidget* w = target();
    if (!w) return;
    qv_align_widget(w, static_cast<int>(alignment));
}
void MainWindow::startDrag() {
    // Dragging sits in its own optional part of the table; when the host has none, the widget's
    // system move is used if a fallback window exists.
    if (const auto* api = hostApi(); api && api->drag) return api->drag->start_drag();
    if (QWidget* w = target(); w && w->windowHandle()) w->windowHandle()->startSystemMove();
}
