#include "host_window.h"

#include "register_native_plugins.h"

HostWindow::HostWindow(const qvhost::EngineProject& project) : project_(project) {}

HostWindow::~HostWindow() { controller_.reset(); }

bool HostWindow::OnCreated() {
    if (!Win32Window::OnCreated()) return false;
    const RECT frame = ClientArea();
    // Making the controller starts the engine, which loads and starts the application.
    controller_ = std::make_unique<qvhost::ViewController>(frame.right - frame.left, frame.bottom - frame.top, project_);
    if (!controller_->engine() || !controller_->view()) return false;
    qvhost::RegisterNativePlugins(controller_->engine());
    AttachChildView(static_cast<HWND>(QvViewGetNativeWindow(controller_->view())));
    controller_->SetNextFrameCallback([](void* self) { static_cast<HostWindow*>(self)->ShowNormal(); }, this);
    // A frame may already have been drawn before the callback was set: ask for another one.
    controller_->ForceRedraw();
    return true;
}

void HostWindow::OnDestroyed() { controller_.reset(); }

LRESULT HostWindow::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (controller_) {
        intptr_t result = 0;
        if (controller_->HandleTopLevelMessage(window, message, wparam, lparam, &result)) return result;
    }
    if (message == WM_FONTCHANGE && controller_) controller_->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}
