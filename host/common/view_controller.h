#pragma once

// Owns an engine's view controller: creates the engine and its view from a project and
// releases both with itself.
#include "engine_project.h"
#include "qv_engine.h"

namespace qvhost {

class ViewController {
public:
    // On failure engine() and view() are null and standard error says so.
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    QvEngineRef engine() const { return engine_; }
    QvViewRef view() const { return view_; }
    void ForceRedraw();
    bool HandleTopLevelMessage(QvNativeWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                               intptr_t* result);
    void ReloadSystemFonts();
    bool SetNextFrameCallback(QvFrameCallback callback, void* user);

private:
    QvViewControllerRef controller_ = nullptr;
    QvEngineRef engine_ = nullptr;
    QvViewRef view_ = nullptr;
};

}  // namespace qvhost
