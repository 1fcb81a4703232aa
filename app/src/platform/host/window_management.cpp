/*
 * Sends size, alignment and always-on-top requests to the window-management plugin when a plugin
 * channel is connected. Otherwise it applies them to WindowFrame's fallback window. Only
 * initialize and isTopmost wait for an answer; the setters invoke and return. Without a fallback
 * window the setters do nothing and isTopmost reads false.
 */
#include "platform/host/window_management.h"

#include "platform/host/plugin_channel.h"
#include "qv_native_plugins.h"
#include "qv_widget_alignment.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QWidget>

namespace {
PluginChannel channel() { return PluginChannel(QStringLiteral(QV_CHANNEL_WINDOW_MANAGER)); }
}  // namespace

QCoro::Task<> WindowManagement::initialize() {
    if (!PluginChannel::connected()) co_return;
    // The answer's content is dropped: callers need only the wait to end once the plugin has
    // replied.
    co_await channel().call(QString::fromLatin1("ensureInitialized"));
}

void WindowManagement::setSize(double width, double height) {
    if (PluginChannel::connected()) {
        channel().invoke(QStringLiteral("setSize"),
                         QJsonObject{{QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
        return;
    }
    // Rounded to whole pixels: 800.5 by 600.4 becomes 801 by 600.
    if (QWidget* w = WindowFrame::fallbackWindow()) w->resize(qRound(width), qRound(height));
}

void WindowManagement::setAlignment(MainWindow::Alignment alignment) {
    if (PluginChannel::connected()) {
        channel().invoke(QStringLiteral("setAlignment"),
                         QJsonObject{{QStringLiteral("alignment"), static_cast<int>(alignment)}});
        return;
    }
    QWidget* w = WindowFrame::fallbackWindow();
    if (!w) return;
    qv_align_widget(w, static_cast<int>(alignment));
}

void WindowManagement::setTopmost(bool topmost) {
    if (PluginChannel::connected()) {
        channel().invoke(QStringLiteral("setAlwaysOnTop"), QJsonObject{{QStringLiteral("enabled"), topmost}});
        return;
    }
    if (QWidget* w = WindowFrame::fallbackWindow()) {
        // Changing the flag hides a shown window until it is shown again.
        const bool shown = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
        if (shown) w->show();
    }
}

QCoro::Task<bool> WindowManagement::isTopmost() {
    if (!PluginChannel::connected()) {
        QWidget* w = WindowFrame::fallbackWindow();
        co_return w && (w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    const MethodResult result = co_await channel().call(QString::fromLatin1("isAlwaysOnTop"));
    // A failed call reads as not topmost.
    co_return result.ok() && result.value.toBool();
}
