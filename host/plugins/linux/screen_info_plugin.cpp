// The displays: size, work area and scale, in logical pixels.
#include "plugin_support.h"
#include "qv_native_plugins.h"

#include <QGuiApplication>
#include <QScreen>

namespace qvplugins {
namespace {

qvhost::Json describe(QScreen* screen, int index) {
    const QRect all = screen->geometry();
    const QRect work = screen->availableGeometry();
    return qvhost::Json{{"id", std::to_string(index)},
                        {"name", screen->name().toStdString()},
                        {"width", all.width()},
                        {"height", all.height()},
                        {"visibleX", work.x()},
                        {"visibleY", work.y()},
                        {"visibleWidth", work.width()},
                        {"visibleHeight", work.height()},
                        {"scaleFactor", screen->devicePixelRatio()}};
}

class ScreenInfoPlugin : public ChannelPlugin {
public:
    explicit ScreenInfoPlugin(QvPluginRegistrarRef registrar) : ChannelPlugin(registrar, QV_CHANNEL_SCREEN_INFO) {}

private:
    qvhost::MethodReply handle(const qvhost::MethodCall& call) override {
        // One snapshot of the list per call, so the ids within one reply agree.
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (call.method == "getPrimaryDisplay") {
            QScreen* primary = QGuiApplication::primaryScreen();
            // When there is no primary screen, the call returns an error instead of a description.
            if (!primary) return qvhost::MethodReply::error("no-display", "no display is attached");
            // The id is the primary's position in the same list, matching the id that
            // getAllDisplays gives that screen.
            return qvhost::MethodReply::success(describe(primary, static_cast<int>(screens.indexOf(primary))));
        }
        if (call.method == "getAllDisplays") {
            qvhost::Json list = qvhost::Json::array();
            // Listed in Qt's order; the list is empty when no screen exists.
            for (int i = 0; i < screens.size(); ++i) list.push_back(describe(screens[i], i));
            return qvhost::MethodReply::success(list);
        }
        return qvhost::MethodReply::notImplemented();
    }
};

}  // namespace
}  // namespace qvplugins

extern "C" void QvScreenInfoPluginRegister(QvPluginRegistrarRef registrar) {
    qvplugins::ChannelPlugin::install<qvplugins::ScreenInfoPlugin>(registrar);
}
