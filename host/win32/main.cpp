// The Windows program. Before the entry point the window frame is configured (custom frame,
// hidden until the application allows showing) and starts watching for the host window.
#include "host_entry_point.h"
#include "window_frame.h"

namespace {
[[maybe_unused]] const bool frameReady = [] {
    WindowFrame::Configure(QV_FRAME_CUSTOM | QV_FRAME_HIDDEN_AT_START);
    WindowFrame::Start();
    return true;
}();
}  // namespace

int APIENTRY wWinMain(HINSTANCE instance, HINSTANCE previous, wchar_t* commandLine, int showCommand) {
    return HostEntryPoint(instance, previous, commandLine, showCommand);
}
