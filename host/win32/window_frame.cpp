/*
 * Takes over the host window for the window-frame component. Start installs a thread-local CBT
 * hook. When a window of Win32Window's class is created, creationHook stores it in the single
 * Frame and replaces its procedure with frameProc. frameProc removes the system caption, hit-tests
 * its own resize edges, keeps the window hidden until opRunAfterFirstFrame allows showing, applies
 * track sizes and runs queued callbacks. The op functions, handed out as a table by
 * window_frame_api, act on the stored window and do nothing without one. Only one window is held
 * at a time, and it is released at WM_NCDESTROY.
 */
#include "window_frame.h"

#include "method_channel.h"
#include "qv_native_plugins.h"
#include "qv_window_alignment.h"
#include "win32_window.h"

#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

namespace {

// A private message, posted so that queued callbacks run on a later turn of the message loop.
constexpr UINT kRunAfterFrame = WM_APP + 0x51;

// Process-wide frame state: the taken-over window and its original procedure, the show gate, the
// size limits, the queued callbacks, the DPI functions found by Start and the hook handle.
struct Frame {
    int flags = 0;
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    bool showAllowed = false;
    // Logical units at 96 DPI. A minimum or maximum applies only when both its width and height
    // are positive, so 0 leaves it unset.
    double minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    std::vector<std::pair<QvFrameCallback, void*>> afterFrame;
    // Null where user32 lacks the per-DPI functions; DpiOf and borderThickness then fall back to
    // system-wide values.
    UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
    int(WINAPI* metricsForDpi)(int, UINT) = nullptr;
    HHOOK hook = nullptr;
};

Frame& frame() {
    static Frame f;
    return f;
}

bool custom() { return frame().flags & QV_FRAME_CUSTOM; }

// For example, 800 at 120 DPI gives 1000, and 333 at 144 DPI gives lround(499.5) = 500.
int scaled(double logical, UINT dpi) { return static_cast<int>(std::lround(logical * dpi / 96.0)); }

// The thickness of the resize border the system would draw, at the window's DPI.
int borderThickness(HWND window) {
    const UINT dpi = WindowFrame::DpiOf(window);
    if (frame().metricsForDpi)
        return frame().metricsForDpi(SM_CXFRAME, dpi) + frame().metricsForDpi(SM_CXPADDEDBORDER, dpi);
    return ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXPADDEDBORDER);
}

// Handles a few messages of the taken-over window itself. All other messages, and most of the
// handled ones, go on to the previous procedure.
LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Frame& f = frame();
    const WNDPROC previous = f.previous;
    switch (message) {
        case WM_NCCALCSIZE:
            // A nonzero wparam means the system asks for the client area. Returning 0 with rgrc[0]
            // unchanged makes the whole window client area.
            if (custom() && wparam) {
                // No caption or border: the application draws its own title bar. A maximised
                // window overhangs its monitor by the border, so its content is inset by as much.
                if (::IsZoomed(window)) {
                    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
                    const int inset = borderThickness(window);
                    params->rgrc[0].left += inset;
                    params->rgrc[0].top += inset;
                    params->rgrc[0].right -= inset;
                    params->rgrc[0].bottom -= inset;
                }
                return 0;
            }
            break;
        case WM_NCHITTEST:
            // A restored window has no system border, so a band one border-thickness wide is
            // reported as the resize edges. With b = 8 and the window's left at 100, x = 105 is
            // the left edge and x = 108 is client.
            if (custom() && !::IsZoomed(window)) {
                RECT r;
                ::GetWindowRect(window, &r);
                // Screen coordinates can be negative on a monitor left of or above the primary
                // one, and the cast through short keeps the sign.
                const int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
                const int b = borderThickness(window);
                const bool left = x < r.left + b, right = x >= r.right - b, top = y < r.top + b,
                           bottom = y >= r.bottom - b;
                if (top && left) return HTTOPLEFT;
                if (top && right) return HTTOPRIGHT;
                if (bottom && left) return HTBOTTOMLEFT;
                if (bottom && right) return HTBOTTOMRIGHT;
                if (left) return HTLEFT;
                if (right) return HTRIGHT;
                if (top) return HTTOP;
                if (bottom) return HTBOTTOM;
                return HTCLIENT;
            }
            break;
        case WM_WINDOWPOSCHANGING:
            // Strips SWP_SHOWWINDOW from each position change until showing is allowed, so the
            // window stays hidden until then.
            if ((f.flags & QV_FRAME_HIDDEN_AT_START) && !f.showAllowed) {
                reinterpret_cast<WINDOWPOS*>(lparam)->flags &= ~SWP_SHOWWINDOW;
            }
            break;
        case WM_GETMINMAXINFO: {
            // The previous procedure fills in the defaults first. Only the configured limits then
            // overwrite them, scaled to the window's current DPI.
            const LRESULT result = ::CallWindowProcW(previous, window, message, wparam, lparam);
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const UINT dpi = WindowFrame::DpiOf(window);
            if (f.minWidth > 0 && f.minHeight > 0)
                info->ptMinTrackSize = POINT{scaled(f.minWidth, dpi), scaled(f.minHeight, dpi)};
            if (f.maxWidth > 0 && f.maxHeight > 0)
                info->ptMaxTrackSize = POINT{scaled(f.maxWidth, dpi), scaled(f.maxHeight, dpi)};
            return result;
        }
        case WM_CREATE: {
            const LRESULT result = ::CallWindowProcW(previous, window, message, wparam, lparam);
            // The first size computation may have run before the frame took the window over.
            if (custom())
                ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return result;
        }
        case kRunAfterFrame: {
            // The queue is moved out before any callback runs. A callback that queues another one
            // therefore adds to a fresh list, which its own posted message will run.
            auto pending = std::move(f.afterFrame);
            f.afterFrame.clear();
            for (auto& [callback, user] : pending) callback(user);
            return 0;
        }
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            f.window = nullptr;
            f.previous = nullptr;
            return ::CallWindowProcW(previous, window, message, wparam, lparam);
    }
    return ::CallWindowProcW(previous, window, message, wparam, lparam);
}

LRESULT CALLBACK creationHook(int code, WPARAM wparam, LPARAM lparam) {
    // While a window is held, further windows are ignored. The hook still sees every window
    // created on the thread.
    if (code == HCBT_CREATEWND && !frame().window) {
        const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lparam)->lpcs;
        const wchar_t* className = create->lpszClass;
        // A class given as an atom has no name to compare.
        if (HIWORD(reinterpret_cast<ULONG_PTR>(className)) && std::wcscmp(className, Win32Window::kWindowClassName) == 0) {
            HWND window = reinterpret_cast<HWND>(wparam);
            frame().window = window;
            // The swap happens before the creation messages are sent, so frameProc sees them first
            // and chains to the procedure returned here.
            frame().previous = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frameProc)));
        }
    }
    return ::CallNextHookEx(frame().hook, code, wparam, lparam);
}

HWND win() { return frame().window; }

// Any call, even with a null callback, opens the show gate for good. Without a taken-over window,
// the callback runs at once.
void opRunAfterFirstFrame(QvFrameCallback callback, void* user) {
    frame().showAllowed = true;
    if (!callback) return;
    if (!win()) return callback(user);
    // The application calls this once its first frame is drawn; the window-set-up runs on the
    // next turn of the loop, outside the application's own frame.
    frame().afterFrame.emplace_back(callback, user);
    ::PostMessageW(win(), kRunAfterFrame, 0, 0);
}
void opShow() { if (win()) ::ShowWindow(win(), SW_SHOW); }
void opHide() { if (win()) ::ShowWindow(win(), SW_HIDE); }
// Posting SC_CLOSE sends the close through the usual system-command path instead of destroying the
// window directly.
void opClose() { if (win()) ::PostMessageW(win(), WM_SYSCOMMAND, SC_CLOSE, 0); }
void opMaximize() { if (win()) ::ShowWindow(win(), SW_MAXIMIZE); }
void opMinimize() { if (win()) ::ShowWindow(win(), SW_MINIMIZE); }
void opRestore() { if (win()) ::ShowWindow(win(), SW_RESTORE); }
int opIsMaximized() { return win() && ::IsZoomed(win()) ? 1 : 0; }
void opToggleMaximized() { opIsMaximized() ? opRestore() : opMaximize(); }
int opIsVisible() { return win() && ::IsWindowVisible(win()) ? 1 : 0; }

// Sizes take effect at once: the system clamps the window to the new track sizes.
void reapplyTrackSizes() {
    // Without a window the limits are still stored, and the first WM_GETMINMAXINFO uses them.
    if (!win()) return;
    RECT r;
    ::GetWindowRect(win(), &r);
    ::SetWindowPos(win(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// Takes logical units; a zero width or height clears the minimum.
void opSetMinimumSize(double width, double height) {
    frame().minWidth = width;
    frame().minHeight = height;
    reapplyTrackSizes();
}
void opSetMaximumSize(double width, double height) {
    frame().maxWidth = width;
    frame().maxHeight = height;
    reapplyTrackSizes();
}
// Logical size at the window's DPI: 640 by 480 at 144 DPI becomes 960 by 720 pixels for the whole
// window.
void opSetSize(double width, double height) {
    if (!win()) return;
    const UINT dpi = WindowFrame::DpiOf(win());
    ::SetWindowPos(win(), nullptr, 0, 0, scaled(width, dpi), scaled(height, dpi),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// The same placement as the window-manager plugin's align, applied to the taken-over window.
void opSetAlignment(int alignment) {
    if (!win()) return;
    MONITORINFO info{};
    info.cbSize = sizeof(MONITORINFO);
    if (!::GetMonitorInfoW(::MonitorFromWindow(win(), MONITOR_DEFAULTTONEAREST), &info)) return;
    RECT r;
    ::GetWindowRect(win(), &r);
    const RECT& work = info.rcWork;
    int x = 0, y = 0;
    qv_aligned_origin(alignment, work.left, work.top, work.right - work.left, work.bottom - work.top,
                      r.right - r.left, r.bottom - r.top, &x, &y);
    ::SetWindowPos(win(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
// Releasing capture and then sending SC_MOVE with HTCAPTION starts the system's move loop as if
// the caption were being dragged. SendMessageW returns when the drag ends.
void opStartDrag() {
    if (!win()) return;
    ::ReleaseCapture();
    ::SendMessageW(win(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

// The tables are static, so the pointer that window_frame_api returns stays valid for the life of
// the process.
const QvWindowFrameOps kOps = {1, opRunAfterFirstFrame, opShow, opHide, opClose, opMaximize, opMinimize,
                               opRestore, opToggleMaximized, opIsMaximized, opIsVisible, opSetMinimumSize,
                               opSetMaximumSize, opSetSize, opSetAlignment};
const QvWindowFrameDrag kDrag = {1, opStartDrag};
const QvWindowFrameApi kApi = {&kOps, &kDrag};

}  // namespace

// frameProc reads the flags on every message, so a later change still takes effect for the held
// window.
void WindowFrame::Configure(int flags) { frame().flags = flags; }

void WindowFrame::Start() {
    if (HMODULE user32 = ::GetModuleHandleW(L"user32.dll")) {
        frame().dpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(::GetProcAddress(user32, "GetDpiForWindow"));
        frame().metricsForDpi =
            reinterpret_cast<int(WINAPI*)(int, UINT)>(::GetProcAddress(user32, "GetSystemMetricsForDpi"));
    }
    // The hook is installed only once; a second Start only refreshes the DPI function pointers.
    // The hook is bound to this thread, so it sees only windows created here.
    if (!frame().hook) frame().hook = ::SetWindowsHookExW(WH_CBT, creationHook, nullptr, ::GetCurrentThreadId());
}

HWND WindowFrame::Window() { return win(); }
bool WindowFrame::ShowAllowed() { return frame().showAllowed; }

// Uses GetDpiForWindow when it and a window are available. Otherwise it returns the screen's DPI,
// or 96 when that reads 0.
UINT WindowFrame::DpiOf(HWND window) {
    if (frame().dpiForWindow && window) return frame().dpiForWindow(window);
    HDC screen = ::GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(::GetDeviceCaps(screen, LOGPIXELSX));
    ::ReleaseDC(nullptr, screen);
    return dpi ? dpi : 96;
}

extern "C" __declspec(dllexport) const QvWindowFrameApi* window_frame_api(void) { return &kApi; }

// The frame's own channel: the title bar's drag for applications that prefer messages.
extern "C" void QvWindowFramePluginRegister(QvPluginRegistrarRef registrar) {
    // Heap-allocated and freed by the destruction handler registered below.
    auto* channel = new qvhost::MethodChannel(QvPluginRegistrarGetMessenger(registrar), QV_CHANNEL_WINDOW_FRAME);
    channel->setHandler([](const qvhost::MethodCall& call) {
        // "startDrag" is the only method; any other name gets notImplemented.
        if (call.method != "startDrag") return qvhost::MethodReply::notImplemented();
        opStartDrag();
        return qvhost::MethodReply::success();
    });
    QvPluginRegistrarSetDestructionHandler(
        registrar, [](void* user) { delete static_cast<qvhost::MethodChannel*>(user); }, channel);
}
