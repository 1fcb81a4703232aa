// The Linux program: the same start as on Windows, over Qt. A hidden main window at (10, 10),
// 1280 x 720, the engine's view filling it, the native plugins registered, the application
// loaded from "data" beside the program; the window shows once the application allows it.
#include "engine_project.h"
#include "host_window.h"
#include "window_frame.h"

#include <QApplication>

#include <string>

namespace {
// Before anything else: the frame is configured, then recognises the host window when it is made.
[[maybe_unused]] const bool frameReady = [] {
    qvlinux::WindowFrame::configure(QV_FRAME_CUSTOM | QV_FRAME_HIDDEN_AT_START);
    qvlinux::WindowFrame::start();
    return true;
}();
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player"));
    // The program ends when its main window is destroyed, not when the last one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    qvhost::EngineProject project("data");
    // The arguments after the program path, as the system gave them (UTF-8 here).
    for (int i = 1; i < argc; ++i) project.entryPointArguments.emplace_back(argv[i]);

    int code = 1;
    {
        qvlinux::HostWindow window(project);
        if (!window.OpenWindow(QStringLiteral("Quorvia Player"), QPoint(10, 10), QSize(1280, 720))) return 1;
        window.SetQuitWhenClosed(true);
        code = application.exec();
    }
    return code;
}
