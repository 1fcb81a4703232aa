#pragma once

// The main window: hosts the engine's view, gives the engine the first look at every message
// and shows itself after the engine's first drawn frame.
#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

#include <memory>

class HostWindow : public Win32Window {
public:
    explicit HostWindow(const qvhost::EngineProject& project);
    ~HostWindow() override;

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    qvhost::EngineProject project_;
    std::unique_ptr<qvhost::ViewController> controller_;
};
