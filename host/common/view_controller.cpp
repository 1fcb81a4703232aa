/*
 * Wraps the engine's C view-controller calls in an owning object: the constructor builds an engine
 * from the project description, hands it to a new view controller, then caches the engine and view
 * that controller reports; each later call checks for a null handle and forwards.
 */
#include "view_controller.h"

#include <cstdio>

namespace qvhost {

ViewController::ViewController(int width, int height, const EngineProject& project) {
    // describe() fills argv, which stays in scope until QvEngineCreate below has used the
    // description.
    std::vector<const char*> argv;
    const QvEngineProject description = project.describe(argv);
    QvEngineRef engine = QvEngineCreate(&description);
    // QvViewControllerCreate deletes the engine itself when it fails, so a failed controller
    // leaves nothing to release here and engine_ and view_ keep their null defaults.
    if (engine) controller_ = QvViewControllerCreate(width, height, engine);
    if (!controller_) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        std::fflush(stderr);
        return;
    }
    engine_ = QvViewControllerGetEngine(controller_);
    view_ = QvViewControllerGetView(controller_);
}

ViewController::~ViewController() {
    // Destroying the controller releases the engine and view as well, so neither is released on
    // its own.
    if (controller_) QvViewControllerDestroy(controller_);
}

void ViewController::ForceRedraw() {
    if (controller_) QvViewControllerForceRedraw(controller_);
}

bool ViewController::HandleTopLevelMessage(QvNativeWindow window, uint32_t message, uintptr_t wparam,
                                           intptr_t lparam, intptr_t* result) {
    return engine_ && QvEngineProcessTopLevelMessage(engine_, window, message, wparam, lparam, result);
}

void ViewController::ReloadSystemFonts() {
    if (engine_) QvEngineReloadSystemFonts(engine_);
}

bool ViewController::SetNextFrameCallback(QvFrameCallback callback, void* user) {
    return engine_ && QvEngineSetNextFrameCallback(engine_, callback, user);
}

}  // namespace qvhost
