#include "host_entry_point.h"

#include "engine_project.h"
#include "host_utils.h"
#include "host_window.h"

#include <objbase.h>

int HostEntryPoint(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Started from a command prompt the program writes to that console; under a debugger
    // without one it gets its own; otherwise it has none.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) AttachOutputConsole();

    // The engine and several plugins use COM on this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    qvhost::EngineProject project("data");
    project.entryPointArguments = CommandLineArgumentsUtf8();

    HostWindow window(project);
    if (!window.OpenWindow(L"Quorvia Player", LogicalPoint{10, 10}, LogicalSize{1280, 720})) return EXIT_FAILURE;
    window.SetQuitWhenClosed(true);

    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }

    ::CoUninitialize();
    return EXIT_SUCCESS;
}
