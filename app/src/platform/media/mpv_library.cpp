#include "platform/media/mpv_library.h"

#include <QLibrary>
#include <QtGlobal>

namespace {

struct Loaded {
    bool tried = false;
    bool ok = false;
    QString error;
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

template <typename Function>
bool resolve(QLibrary& library, const char* name, Function& out, QString& error) {
    out = reinterpret_cast<Function>(library.resolve(name));
    if (!out && error.isEmpty()) error = QStringLiteral("libmpv has no %1").arg(QLatin1String(name));
    return out != nullptr;
}

}  // namespace

const MpvLibrary* MpvLibrary::get() {
    static MpvLibrary library;
    Loaded& state = loaded();
    if (!state.tried) {
        state.tried = true;
        state.ok = library.load(state.error);
        if (!state.ok) qWarning("Video playback is unavailable: %s", qPrintable(state.error));
    }
    return state.ok ? &library : nullptr;
}

QString MpvLibrary::error() { return loaded().error; }

bool MpvLibrary::load(QString& error) {
    // The major version is the one the headers were written for: another one may have
    // changed the calls below.
    QLibrary library(QStringLiteral("mpv"), int(MPV_CLIENT_API_VERSION >> 16));
    // Kept for the life of the process: libmpv's threads may outlive any one player.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    bool ok = true;
    ok &= resolve(library, "mpv_create", create, error);
    ok &= resolve(library, "mpv_initialize", initialize, error);
    ok &= resolve(library, "mpv_terminate_destroy", terminateDestroy, error);
    ok &= resolve(library, "mpv_set_option_string", setOptionString, error);
    ok &= resolve(library, "mpv_observe_property", observeProperty, error);
    ok &= resolve(library, "mpv_set_wakeup_callback", setWakeupCallback, error);
    ok &= resolve(library, "mpv_wait_event", waitEvent, error);
    ok &= resolve(library, "mpv_command_async", commandAsync, error);
    ok &= resolve(library, "mpv_set_property_async", setPropertyAsync, error);
    ok &= resolve(library, "mpv_render_context_create", renderContextCreate, error);
    ok &= resolve(library, "mpv_render_context_free", renderContextFree, error);
    ok &= resolve(library, "mpv_render_context_set_update_callback", renderContextSetUpdateCallback, error);
    ok &= resolve(library, "mpv_render_context_update", renderContextUpdate, error);
    ok &= resolve(library, "mpv_render_context_get_info", renderContextGetInfo, error);
    ok &= resolve(library, "mpv_render_context_render", renderContextRender, error);
    ok &= resolve(library, "mpv_render_context_report_swap", renderContextReportSwap, error);
    return ok;
}
