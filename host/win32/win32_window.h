#pragma once

// A top-level Win32 window: its class registered once per process, created hidden and scaled
// to its monitor's DPI, its frame following the system's dark or light setting, every message
// routed to a virtual handler, one child window (the content) kept filling its client area.
#include <windows.h>

#include <string>

struct LogicalPoint {
    int x;
    int y;
};

struct LogicalSize {
    int width;
    int height;
};

class Win32Window {
public:
    // The window-frame component recognises the host window by this class name.
    static constexpr const wchar_t* kWindowClassName = L"QUORVIA_PLAYER_HOST_WINDOW";

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // An earlier window of this object is destroyed first.
    bool OpenWindow(const std::wstring& title, LogicalPoint origin, LogicalSize size);
    // Shows the window in its normal state; true when it was visible before.
    bool ShowNormal();
    void DestroyNativeWindow();
    void AttachChildView(HWND child);
    RECT ClientArea() const;
    void SetQuitWhenClosed(bool quit) { quitWhenClosed_ = quit; }
    HWND GetHandle() const { return window_; }

    static int activeWindowCount();
    static void ApplySystemTheme(HWND window);

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    virtual bool OnCreated() { return true; }
    virtual void OnDestroyed() {}

private:
    friend class WindowClassRegistry;
    static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool quitWhenClosed_ = false;
    HWND window_ = nullptr;
    HWND child_ = nullptr;
};
