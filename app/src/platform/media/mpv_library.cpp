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

// A stream may declare frames of any size, and libavformat reads one whole declared frame into
// a single packet while it probes the stream, before a decoder exists that could refuse it (a
// raw stream of 16,000 x 16,000 asked for 384 MB at once). No single allocation of FFmpeg's
// libraries may be larger than the biggest frame the player decodes needs: an 8K frame of
// 16-bit samples in one plane, or a raw 8K picture of 4:2:2 at 8 bits in one packet. The
// libraries come with libmpv, so they are found through its handle.
void limitSingleAllocations(QLibrary& libmpv) {
    using MaxAlloc = void (*)(size_t);
    constexpr size_t kLargestAllocation = size_t(8192) * 4320 * 3;  // about 101 MiB
    if (const auto maxAlloc = reinterpret_cast<MaxAlloc>(libmpv.resolve("av_max_alloc"))) maxAlloc(kLargestAllocation);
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
    limitSingleAllocations(library);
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
    ok &= resolve(library, "mpv_get_property_async", getPropertyAsync, error);
    ok &= resolve(library, "mpv_render_context_create", renderContextCreate, error);
    ok &= resolve(library, "mpv_render_context_free", renderContextFree, error);
    ok &= resolve(library, "mpv_render_context_set_update_callback", renderContextSetUpdateCallback, error);
    ok &= resolve(library, "mpv_render_context_update", renderContextUpdate, error);
    ok &= resolve(library, "mpv_render_context_get_info", renderContextGetInfo, error);
    ok &= resolve(library, "mpv_render_context_render", renderContextRender, error);
    ok &= resolve(library, "mpv_render_context_report_swap", renderContextReportSwap, error);
    return ok;
}
