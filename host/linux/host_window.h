#pragma once

// The main window: hosts the engine's view, gives the engine the first look at its events and
// shows itself after the engine's first drawn frame.
#include "engine_project.h"
#include "linux_window.h"
#include "view_controller.h"

#include <memory>

namespace qvlinux {

class HostWindow : public LinuxWindow {
public:
    explicit HostWindow(const qvhost::EngineProject& project);
    ~HostWindow() override;

    qvhost::ViewController* controller() const { return controller_.get(); }

protected:
    bool HandleMessage(QWidget* window, QEvent* event) override;
    bool OnCreated() override;
    void OnDestroyed() override;

private:
    qvhost::EngineProject project_;
    std::unique_ptr<qvhost::ViewController> controller_;
};

}  // namespace qvlinux
