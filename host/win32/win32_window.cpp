/*
 * Implements Win32Window on one shared window class, whose procedure finds the owning object
 * through GWLP_USERDATA and forwards each message to the virtual HandleMessage. OpenWindow
 * registers the class if needed, creates the window hidden at a DPI-scaled place and size, applies
 * the dark or light frame and then calls OnCreated. The object pointer is stored during
 * WM_NCCREATE, so earlier messages go to DefWindowProcW. A count of live objects decides when
 * DestroyNativeWindow unregisters the class.
 */
#include "win32_window.h"

#include "qv_engine.h"
#include "resources/resource.h"

#include <dwmapi.h>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: a dark title bar and border.
constexpr DWORD kImmersiveDarkMode = 20;

// Incremented by each constructor and decremented by each destructor, so it counts objects, not
// open native windows.
int liveWindows = 0;

Win32Window* objectOf(HWND window) {
    return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Per-monitor DPI before Windows 10 1703 scales the non-client area only when asked.
void turnOnNonClientDpiScaling(HWND window) {
    // Looked up at run time, so a missing DLL or function leaves the window unchanged instead of
    // stopping the program from loading.
    HMODULE user32 = ::LoadLibraryW(L"User32.dll");
    if (!user32) return;
    using Fn = BOOL(WINAPI*)(HWND);
    if (auto fn = reinterpret_cast<Fn>(::GetProcAddress(user32, "EnableNonClientDpiScaling"))) fn(window);
    ::FreeLibrary(user32);
}

}  // namespace

// The "window class registered" flag of the process, made on first use.
class WindowClassRegistry {
public:
    static WindowClassRegistry& instance() {
        // Created on the first call; the shown code never deletes it.
        static WindowClassRegistry* registry = new WindowClassRegistry;
        return *registry;
    }

    const wchar_t* ensureRegistered() {
        if (!registered_) {
            HINSTANCE module = ::GetModuleHandleW(nullptr);
            WNDCLASSW wc{};
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = &Win32Window::StaticWindowProc;
            wc.hInstance = module;
            wc.hIcon = ::LoadIconW(module, MAKEINTRESOURCEW(IDI_APP_ICON));
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = Win32Window::kWindowClassName;
            ::RegisterClassW(&wc);  // a failure shows as a failed CreateWindow
            // Set even when RegisterClassW fails, so registration is not retried until unregister
            // clears the flag.
            registered_ = true;
        }
        return Win32Window::kWindowClassName;
    }

    void unregister() {
        ::UnregisterClassW(Win32Window::kWindowClassName, ::GetModuleHandleW(nullptr));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

Win32Window::Win32Window() { ++liveWindows; }

// The count drops first, so destroying the last object also unregisters the class. By this point
// the derived part is already destroyed, so the OnDestroyed that runs here is the base one.
Win32Window::~Win32Window() {
    --liveWindows;
    DestroyNativeWindow();
}

int Win32Window::activeWindowCount() { return liveWindows; }

bool Win32Window::OpenWindow(const std::wstring& title, LogicalPoint origin, LogicalSize size) {
    DestroyNativeWindow();
    const wchar_t* windowClass = WindowClassRegistry::instance().ensureRegistered();

    const POINT at{origin.x, origin.y};
    // Logical units are 96 per inch. On a 144-DPI monitor the scale is 1.5, so 1280 by 720 becomes
    // 1920 by 1080 pixels.
    const double scale = QvDesktopGetDpiForMonitor(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST)) / 96.0;
    // Hidden: WS_VISIBLE is not among the styles.
    HWND window = ::CreateWindowExW(0, windowClass, title.c_str(), WS_OVERLAPPEDWINDOW, static_cast<int>(origin.x * scale),
                                    static_cast<int>(origin.y * scale), static_cast<int>(size.width * scale),
                                    static_cast<int>(size.height * scale), nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), this);
    // On failure, OnCreated is not called. Otherwise OnCreated's result becomes OpenWindow's
    // result.
    if (!window) return false;
    ApplySystemTheme(window);
    return OnCreated();
}

LRESULT CALLBACK Win32Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // lpCreateParams is the this pointer that OpenWindow passes as CreateWindowExW's last
        // argument.
        auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        turnOnNonClientDpiScaling(window);
        // Set during creation, so ClientArea and other members already work in messages that
        // arrive before CreateWindowExW returns.
        self->window_ = window;
        return ::DefWindowProcW(window, message, wparam, lparam);
    }
    if (Win32Window* self = objectOf(window)) return self->HandleMessage(window, message, wparam, lparam);
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            // Cleared before DestroyNativeWindow so that it does not call DestroyWindow on the
            // window being destroyed; OnDestroyed still runs.
            window_ = nullptr;
            DestroyNativeWindow();
            if (quitWhenClosed_) ::PostQuitMessage(0);
            return 0;
        case WM_SIZE:
            // Keeps the attached child covering exactly the client area after each resize.
            if (child_) {
                const RECT area = ClientArea();
                ::MoveWindow(child_, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
            }
            return 0;
        case WM_ACTIVATE:
            if (child_) ::SetFocus(child_);
            return 0;
        // lparam holds the system's suggested rectangle for the new DPI. Adopting it rescales the
        // window when it moves to a monitor with another DPI.
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
            ::SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                           suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        // Re-reads the light or dark setting when the system's colours change.
        case WM_DWMCOLORIZATIONCOLORCHANGED:
            ApplySystemTheme(window);
            return 0;
        default:
            return ::DefWindowProcW(window_, message, wparam, lparam);
    }
}

// OnDestroyed runs on every call, even when no native window exists.
void Win32Window::DestroyNativeWindow() {
    OnDestroyed();
    if (HWND window = window_) {
        window_ = nullptr;
        ::DestroyWindow(window);
    }
    // A Win32Window object that is still alive keeps the class registered.
    if (liveWindows == 0) WindowClassRegistry::instance().unregister();
}

// The child is reparented, sized to fill the client area and given focus. WM_SIZE and WM_ACTIVATE
// keep this up afterwards.
void Win32Window::AttachChildView(HWND child) {
    child_ = child;
    ::SetParent(child, window_);
    const RECT area = ClientArea();
    ::MoveWindow(child, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    ::SetFocus(child);
}

RECT Win32Window::ClientArea() const {
    RECT area{};
    ::GetClientRect(window_, &area);
    return area;
}

// ShowWindow's return value reports the earlier visibility, not whether the call succeeded.
bool Win32Window::ShowNormal() { return ::ShowWindow(window_, SW_SHOWNORMAL) != 0; }

void Win32Window::ApplySystemTheme(HWND window) {
    DWORD light = 0;
    DWORD size = sizeof(light);
    // If the value cannot be read, the frame is left as it is.
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                       L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return;
    // An AppsUseLightTheme of 0 means dark.
    const BOOL dark = light == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof(dark));
}
