/*
 * Tells which displays exist, either from the host's screen-information plugin over a
 * PluginChannel or, when no engine is connected, from Qt's own QScreen list. Plugin answers are
 * JSON objects mapped by fromJson; local screens are mapped by fromScreen, with their list index
 * as id.
 */
#include "platform/host/screen_info.h"

#include "platform/host/plugin_channel.h"
#include "qv_native_plugins.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>

namespace {

PluginChannel channel() { return PluginChannel(QStringLiteral(QV_CHANNEL_SCREEN_INFO)); }

std::optional<DisplayInfo> fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    // Missing or non-numeric values read as 0 and are rounded to whole pixels.
    auto number = [&](const char* key) { return o.value(QLatin1String(key)).toDouble(); };
    DisplayInfo d;
    d.id = o.value(QStringLiteral("id")).toString();
    d.name = o.value(QStringLiteral("name")).toString();
    d.size = QSize(qRound(number("width")), qRound(number("height")));
    d.visibleFrame = QRect(qRound(number("visibleX")), qRound(number("visibleY")), qRound(number("visibleWidth")),
                           qRound(number("visibleHeight")));
    d.scaleFactor = o.value(QStringLiteral("scaleFactor")).toDouble(1.0);
    // A width or height of zero or less rejects the display; an object with no "width", for
    // example, gives width 0.
    if (d.size.isEmpty()) return std::nullopt;
    return d;
}

DisplayInfo fromScreen(QScreen* screen, int index) {
    return DisplayInfo{QString::number(index), screen->name(), screen->geometry().size(), screen->availableGeometry(),
                       screen->devicePixelRatio()};
}

}  // namespace

QCoro::Task<std::optional<DisplayInfo>> ScreenInfo::primaryDisplay() {
    if (!PluginChannel::connected()) {
        QScreen* primary = QGuiApplication::primaryScreen();
        if (!primary) co_return std::nullopt;
        // The id is the primary screen's position in the screens list, the same id allDisplays
        // gives that screen.
        co_return fromScreen(primary, static_cast<int>(QGuiApplication::screens().indexOf(primary)));
    }
    const MethodResult result = co_await channel().call(QString::fromLatin1("getPrimaryDisplay"));
    if (!result.ok()) co_return std::nullopt;
    co_return fromJson(result.value);
}

QCoro::Task<QList<DisplayInfo>> ScreenInfo::allDisplays() {
    QList<DisplayInfo> displays;
    if (!PluginChannel::connected()) {
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (int i = 0; i < screens.size(); ++i) displays.append(fromScreen(screens[i], i));
        co_return displays;
    }
    const MethodResult result = co_await channel().call(QString::fromLatin1("getAllDisplays"));
    // A failed call leaves value null, and toArray then gives an empty array, so failure yields an
    // empty list; entries fromJson rejects are skipped.
    for (const QJsonValue& v : result.value.toArray())
        if (auto d = fromJson(v)) displays.append(*d);
    co_return displays;
}
