#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <QString>

// libmpv's entry points, loaded the first time a player is made. The library brings a few
// hundred codec, filter and output libraries with it (about 40 MB of resident memory and a
// noticeable share of the start-up time); a session that browses catalogues without playing
// never pays for them.
class MpvLibrary {
public:
    // The loaded library, or nullptr when it cannot be loaded (the reason is in error()).
    // Loading is tried once per process; call from the UI thread.
    static const MpvLibrary* get();
    static QString error();

    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&::mpv_set_option_string) setOptionString = nullptr;
    decltype(&::mpv_observe_property) observeProperty = nullptr;
    decltype(&::mpv_set_wakeup_callback) setWakeupCallback = nullptr;
    decltype(&::mpv_wait_event) waitEvent = nullptr;
    decltype(&::mpv_command_async) commandAsync = nullptr;
    decltype(&::mpv_set_property_async) setPropertyAsync = nullptr;
    decltype(&::mpv_get_property_async) getPropertyAsync = nullptr;
    decltype(&::mpv_render_context_create) renderContextCreate = nullptr;
    decltype(&::mpv_render_context_free) renderContextFree = nullptr;
    decltype(&::mpv_render_context_set_update_callback) renderContextSetUpdateCallback = nullptr;
    decltype(&::mpv_render_context_update) renderContextUpdate = nullptr;
    decltype(&::mpv_render_context_get_info) renderContextGetInfo = nullptr;
    decltype(&::mpv_render_context_render) renderContextRender = nullptr;
    decltype(&::mpv_render_context_report_swap) renderContextReportSwap = nullptr;

private:
    MpvLibrary() = default;
    bool load(QString& error);
};
