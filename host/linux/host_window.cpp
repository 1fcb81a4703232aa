#include "host_window.h"

#include "register_native_plugins.h"

#include <QEvent>

namespace qvlinux {

HostWindow::HostWindow(const qvhost::EngineProject& project) : project_(project) {}

HostWindow::~HostWindow() { controller_.reset(); }

bool HostWindow::OnCreated() {
    if (!LinuxWindow::OnCreated()) return false;
    const QRect frame = ClientArea();
    // Making the controller starts the engine, which loads and starts the application.
    controller_ = std::make_unique<qvhost::ViewController>(frame.width(), frame.height(), project_);
    if (!controller_->engine() || !controller_->view()) return false;
    qvhost::RegisterNativePlugins(controller_->engine());
    AttachChildView(static_cast<QWidget*>(QvViewGetNativeWindow(controller_->view())));
    controller_->SetNextFrameCallback([](void* self) { static_cast<HostWindow*>(self)->ShowNormal(); }, this);
    // A frame may already have been drawn before the callback was set: ask for another one.
    controller_->ForceRedraw();
    return true;
}

void HostWindow::OnDestroyed() { controller_.reset(); }

bool HostWindow::HandleMessage(QWidget* window, QEvent* event) {
    if (controller_) {
        intptr_t result = 0;
        if (controller_->HandleTopLevelMessage(window, static_cast<uint32_t>(event->type()), 0,
                                               reinterpret_cast<intptr_t>(event), &result))
            return true;
        if (event->type() == QEvent::ApplicationFontChange) controller_->ReloadSystemFonts();
    }
    return LinuxWindow::HandleMessage(window, event);
}

}  // namespace qvlinux
