#pragma once

// The engine over Qt: runs the application library inside the process's QApplication, gives
// it a view to draw into and bridges its channels to the native plugins.
#include "channel_hub.h"
#include "qv_engine.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace qvengine {
class Engine;
}

struct QvPluginRegistrar {
    qvengine::Engine* engine;
    std::string name;
    QvRegistrarDestroyed onDestroyed = nullptr;
    void* user = nullptr;
};

namespace qvengine {

class Engine : public QObject {
    Q_OBJECT
public:
    explicit Engine(const QvEngineProject& project);
    ~Engine() override;

    static Engine* fromRef(QvEngineRef ref) { return reinterpret_cast<Engine*>(ref); }
    QvEngineRef ref() { return reinterpret_cast<QvEngineRef>(this); }
    // The engine whose application is running (the last one started), or null.
    static Engine* current();

    // Loads the application library and schedules its entry point; false when it cannot.
    bool run(QWidget* view);
    QWidget* view() const { return view_; }
    bool running() const { return running_; }

    QvPluginRegistrar* registrar(const char* pluginName);
    // Plugin names in the order their registrars were first asked for.
    std::vector<std::string> registrarNames() const;
    void addTopLevelDelegate(QvTopLevelMessageDelegate delegate, void* user);
    bool processTopLevelMessage(QvNativeWindow window, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                intptr_t* result);

    void setNextFrameCallback(QvFrameCallback callback, void* user);
    // Draws a frame of the view: shown or not, the frame callbacks run after it.
    void forceRedraw();
    void reloadSystemFonts();

    qvhost::ChannelHub& channels() { return *hub_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void frameDrawn();
    void watchWindowOf(QWidget* widget);

    std::string appLibraryPath_;
    std::string entryPoint_;
    std::vector<std::string> arguments_;
    std::unique_ptr<qvhost::ChannelHub> hub_;
    std::vector<std::unique_ptr<QvPluginRegistrar>> registrars_;
    struct Delegate {
        QvTopLevelMessageDelegate fn;
        void* user;
    };
    std::vector<Delegate> delegates_;
    struct FrameCallback {
        QvFrameCallback fn;
        void* user;
    };
    std::vector<FrameCallback> frameCallbacks_;
    QPointer<QWidget> view_;
    QPointer<QWidget> watchedWindow_;
    bool running_ = false;
    bool redrawQueued_ = false;
};

}  // namespace qvengine
