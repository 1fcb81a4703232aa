/*
 * Opens outside addresses only after a check: canLaunch admits valid, absolute http, https and
 * ms-windows-store addresses that have a host. launch then uses an opener set through setOpener if
 * there is one. Otherwise it uses the desktop's own handler when no plugin channel is connected,
 * or the plugin's launch method when one is.
 */
#include "platform/host/url_launcher.h"

#include "platform/host/plugin_channel.h"
#include "qv_native_plugins.h"

#include <QDesktopServices>
#include <QJsonObject>

namespace {
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> fn;
    return fn;
}
}  // namespace

bool UrlLauncher::canLaunch(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ms-windows-store");
}

void UrlLauncher::setOpener(std::function<bool(const QUrl&)> fn) { opener() = std::move(fn); }

QCoro::Task<bool> UrlLauncher::launch(QUrl url) {
    if (!canLaunch(url)) co_return false;
    if (opener()) co_return opener()(url);
    if (!PluginChannel::connected()) co_return QDesktopServices::openUrl(url);
    // Built before the wait: g++ 12 cannot keep QStringLiteral's data inside a co_await.
    const PluginChannel channel(QString::fromLatin1(QV_CHANNEL_URL_LAUNCHER));
    const QJsonObject args{{QLatin1String("url"), url.toString(QUrl::FullyEncoded)}};
    const MethodResult result = co_await channel.call(QString::fromLatin1("launch"), args);
    co_return result.ok() && result.value.toBool();
}
