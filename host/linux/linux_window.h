#pragma once

// A top-level window on Qt: made hidden at a logical place and size, every event routed to a
// virtual handler, one child view kept filling it.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace qvlinux {

class LinuxWindow {
public:
    // The window-frame component recognises the host window by this class name.
    static constexpr const char* kWindowClassName = "QUORVIA_PLAYER_HOST_WINDOW";

    // Told about every window this class makes (`created`) and asked before one is shown.
    struct CreationHook {
        void (*created)(QWidget* window, const char* className) = nullptr;
        bool (*mayShow)(QWidget* window) = nullptr;
    };
    static void setCreationHook(CreationHook hook);

    LinuxWindow();
    virtual ~LinuxWindow();
    LinuxWindow(const LinuxWindow&) = delete;
    LinuxWindow& operator=(const LinuxWindow&) = delete;

    // Makes the window, hidden; an earlier one of this object goes first. Logical pixels:
    // Qt applies the monitor's scale itself.
    bool OpenWindow(const QString& title, QPoint origin, QSize size);
    // Shows the window in its normal state; true when it was visible before.
    bool ShowNormal();
    void DestroyNativeWindow();
    void AttachChildView(QWidget* child);
    QRect ClientArea() const;
    void SetQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
    QWidget* GetHandle() const { return window_.data(); }

    static int activeWindowCount();

protected:
    // True when the event was dealt with here; otherwise the window's own handling runs.
    virtual bool HandleMessage(QWidget* window, QEvent* event);
    virtual bool OnCreated() { return true; }
    virtual void OnDestroyed() {}

private:
    class Native;
    void nativeDestroyed(QWidget* window);

    QPointer<QWidget> window_;
    QWidget* native_ = nullptr;  // compared only, once Qt has destroyed it
    QPointer<QWidget> child_;
    bool quitWhenClosed_ = false;
    // The native window went while the window was active: the next one takes the activation.
    bool reactivate_ = false;
};

}  // namespace qvlinux
