// A stand-in for the UI engine on Windows, where no Qt exists on these machines: it implements
// the engine's C interface with a plain child window that draws a frame and reports it, so
// the Windows program can be run and tested under wine. It loads no application.
//
// Test controls (environment):
//   QV_STANDIN_REPORT=1   print what the host did: project, arguments, plugin registrars in
//                         order, window and view geometry at the first drawn frame
//   QV_STANDIN_FAIL=view  fail to create the view controller
//   QV_STANDIN_SCRIPT     steps run one after the other from the first frame on, separated by
//                         ';', as the application would act:
//       allow-show                       allow showing through window_frame_api, then show
//       call <channel> <method> <json>   call a plugin, print its answer
//       on-call <channel> <method> <m2>  answer the plugin's <method> calls, then call <m2> back
//                                        ("-": nothing)
//       theme <0|1|none>                 set or delete AppsUseLightTheme and tell the window
//       report                           print the window's state
//       close                            post a close request to the window
#include "channel_hub.h"
#include "qv_app_messenger.h"
#include "qv_engine.h"
#include "window_frame_api.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// One record per plugin name, made by QvEngineGetPluginRegistrar; onDestroyed and user come from
// QvPluginRegistrarSetDestructionHandler and are called when the engine is destroyed.
struct QvPluginRegistrar {
    struct QvEngine* engine;
    std::string name;
    QvRegistrarDestroyed onDestroyed = nullptr;
    void* user = nullptr;
};

// Holds only the engine; the view belongs to the engine and is destroyed with it.
struct QvViewController {
    struct QvEngine* engine;
};

namespace {

// Private message numbers above WM_APP: kRunTask carries a heap-allocated task in lparam for the
// task window, kDrawFrame asks the view to draw off screen.
constexpr UINT kRunTask = WM_APP + 1;
constexpr UINT kDrawFrame = WM_APP + 2;
constexpr wchar_t kTaskWindowClass[] = L"QUORVIA_STANDIN_TASKS";
constexpr wchar_t kViewClass[] = L"QUORVIA_STANDIN_VIEW";

// An unset variable reads as empty, so each test control is off by default.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Read on every call, not cached, so each printed line checks the variable anew.
bool reporting() { return env("QV_STANDIN_REPORT") == "1"; }

// Prints only in report mode and flushes each line so it appears in order with other output.
void say(const std::string& line) {
    if (!reporting()) return;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Each byte becomes two lowercase hex digits, high half first, so arguments with spaces or odd
// bytes print unambiguously: "a b" becomes 612062.
std::string hex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

LRESULT CALLBACK taskProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kRunTask) {
        // Takes ownership of the task made by QvEngine::post and deletes it after running, even if
        // it throws.
        std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
        (*task)();
        return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers both window classes once per process; later engines reuse them.
void registerClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSW tasks{};
    tasks.lpfnWndProc = taskProc;
    tasks.hInstance = ::GetModuleHandleW(nullptr);
    tasks.lpszClassName = kTaskWindowClass;
    ::RegisterClassW(&tasks);
    WNDCLASSW view{};
    view.lpfnWndProc = viewProc;
    view.hInstance = ::GetModuleHandleW(nullptr);
    view.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    view.lpszClassName = kViewClass;
    ::RegisterClassW(&view);
}

}  // namespace

// Engine state: the project's strings copied, a message-only window that runs posted tasks, the
// view and its hidden holder, the channel hub, registrars, delegates, pending frame callbacks, and
// the test script with the index of its next step.
struct QvEngine {
    std::string assets, icu, app, entry;
    std::vector<std::string> args;
    // tasks is the message-only window that receives posted tasks; holder is the hidden popup the
    // view is created in.
    HWND tasks = nullptr;
    HWND view = nullptr;
    HWND holder = nullptr;
    std::unique_ptr<qvhost::ChannelHub> hub;
    std::vector<std::unique_ptr<QvPluginRegistrar>> registrars;
    std::vector<std::pair<QvTopLevelMessageDelegate, void*>> delegates;
    std::vector<std::pair<QvFrameCallback, void*>> frameCallbacks;
    // Set by the first frame, which starts the script; later frames only run callbacks.
    bool firstFrameDone = false;
    std::vector<std::string> script;
    size_t nextStep = 0;

    // The task is moved to the heap and its pointer sent as lparam; taskProc frees it after
    // running it.
    void post(std::function<void()> task) {
        ::PostMessageW(tasks, kRunTask, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
    }
    // The application's end of the hub; plugins get the other end through their registrar.
    QvMessengerRef appEnd() { return hub->end(qvhost::ChannelHub::Side::application); }

    void frameDrawn();
    void report(const char* what);
    void runNextStep();
    void callPlugin(const std::string& channel, const std::string& method, const std::string& args);
};

namespace {

// The engine whose view was created last; cleared when that engine is destroyed and checked before
// a reply continues a script.
QvEngine* g_current = nullptr;

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // GWLP_USERDATA is set only on the view, so the holder, which shares this class, sees null and
    // never calls frameDrawn.
    auto* engine = reinterpret_cast<QvEngine*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case kDrawFrame: {
            // Draw the frame into memory: the window may be hidden, and a frame is drawn anyway.
            RECT r;
            ::GetClientRect(window, &r);
            HDC screen = ::GetDC(window);
            HDC memory = ::CreateCompatibleDC(screen);
            // Sizes are kept at least 1, so a 0x0 client area still gets a 1x1 bitmap.
            HBITMAP bitmap = ::CreateCompatibleBitmap(screen, r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1);
            // The previous bitmap is kept to be selected back before this one and the memory DC
            // are deleted.
            HGDIOBJ old = ::SelectObject(memory, bitmap);
            HBRUSH brush = ::CreateSolidBrush(RGB(12, 16, 24));
            ::FillRect(memory, &r, brush);
            ::DeleteObject(brush);
            ::SelectObject(memory, old);
            ::DeleteObject(bitmap);
            ::DeleteDC(memory);
            ::ReleaseDC(window, screen);
            // Frame callbacks run once the off-screen frame is complete, whether or not the window
            // is visible.
            if (engine) engine->frameDrawn();
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // A real paint also counts as a frame, so the first WM_PAINT can start the script.
            HDC dc = ::BeginPaint(window, &ps);
            HBRUSH brush = ::CreateSolidBrush(RGB(12, 16, 24));
            ::FillRect(dc, &ps.rcPaint, brush);
            ::DeleteObject(brush);
            ::EndPaint(window, &ps);
            if (engine) engine->frameDrawn();
            return 0;
        }
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // Empty parts are dropped, so doubled or trailing separators are harmless: "a;;b;" gives two
    // steps.
    while (std::getline(in, part, by))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// One line on a top-level window: visibility, screen rectangle and size, client size and topmost
// flag.
std::string windowLine(HWND root) {
    RECT w{}, c{};
    ::GetWindowRect(root, &w);
    ::GetClientRect(root, &c);
    const bool topmost = (::GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    char line[256];
    std::snprintf(line, sizeof line, "visible=%d window=%ld,%ld,%ldx%ld client=%ldx%ld topmost=%d",
                  ::IsWindowVisible(root) ? 1 : 0, w.left, w.top, w.right - w.left, w.bottom - w.top, c.right,
                  c.bottom, topmost ? 1 : 0);
    return line;
}

struct OnCall {
    QvEngine* engine;
    std::string method;
    std::string then;
};

}  // namespace

void QvEngine::report(const char* what) {
    HWND root = ::GetAncestor(view, GA_ROOT);
    std::string line = std::string(what) + " " + windowLine(root);
    // The first-frame report adds the view's offset in the root, its client size and whether its
    // parent is the root itself.
    if (std::string(what) == "first-frame") {
        RECT v{};
        ::GetClientRect(view, &v);
        POINT at{0, 0};
        ::MapWindowPoints(view, root, &at, 1);
        char extra[128];
        std::snprintf(extra, sizeof extra, " view=%ld,%ld,%ldx%ld parent-is-window=%d", at.x, at.y, v.right, v.bottom,
                      ::GetParent(view) == root ? 1 : 0);
        line += extra;
    }
    say(line);
}

void QvEngine::frameDrawn() {
    // Moved out before calling, so a callback registered from inside one waits for the next frame.
    auto callbacks = std::move(frameCallbacks);
    frameCallbacks.clear();
    for (auto& [fn, user] : callbacks) fn(user);
    if (firstFrameDone) return;
    firstFrameDone = true;
    report("first-frame");
    // The script is read once, at the first frame, and its first step runs from the task queue
    // rather than inside drawing.
    script = split(env("QV_STANDIN_SCRIPT"), ';');
    post([this] { runNextStep(); });
}

void QvEngine::callPlugin(const std::string& channel, const std::string& method, const std::string& args) {
    // Args are inserted as unparsed text and empty args become null: method ping with no args
    // gives {"method":"ping","args":null}.
    const std::string call = "{\"method\":\"" + method + "\",\"args\":" + (args.empty() ? "null" : args) + "}";
    struct Pending {
        QvEngine* engine;
        std::string channel, method;
    };
    // Pending carries the channel and method into the reply callback, which takes ownership and
    // frees it.
    auto* pending = new Pending{this, channel, method};
    QvMessengerSend(
        appEnd(), channel.c_str(), reinterpret_cast<const uint8_t*>(call.data()), call.size(),
        [](const uint8_t* data, size_t size, void* user) {
            std::unique_ptr<Pending> p(static_cast<Pending*>(user));
            // An empty reply means no plugin method answered, printed as <not implemented>.
            say("reply " + p->channel + " " + p->method + " " +
                (size ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<not implemented>")));
            // The script continues only while this engine is still current; a reply arriving after
            // another engine took over ends the script there.
            if (g_current == p->engine) p->engine->runNextStep();
        },
        pending);
}

void QvEngine::runNextStep() {
    // Past the last step nothing is posted, so the script stops.
    if (nextStep >= script.size()) return;
    // nextStep advances before the step runs, so any later call to runNextStep moves on to the
    // following step.
    const std::vector<std::string> words = split(script[nextStep++], ' ');
    // A step of only spaces is skipped.
    if (words.empty()) return post([this] { runNextStep(); });
    const std::string& verb = words[0];
    // The root is taken from the view each time, so steps act on whatever top-level window holds
    // the view now.
    HWND root = ::GetAncestor(view, GA_ROOT);
    if (verb == "allow-show") {
        using ApiFn = const QvWindowFrameApi* (*)();
        // The export is looked up in the program's own module; without it the step is reported and
        // skipped.
        auto api = reinterpret_cast<ApiFn>(::GetProcAddress(::GetModuleHandleW(nullptr), "window_frame_api"));
        if (!api) {
            say("no window_frame_api");
            return post([this] { runNextStep(); });
        }
        // The next step is posted only from this callback, after showing, so later steps see the
        // window shown.
        api()->ops->run_after_first_frame(
            [](void* user) {
                auto* self = static_cast<QvEngine*>(user);
                using ApiFn = const QvWindowFrameApi* (*)();
                // The callback captures nothing, so it looks the export up again.
                auto fn = reinterpret_cast<ApiFn>(::GetProcAddress(::GetModuleHandleW(nullptr), "window_frame_api"));
                say(std::string("allowed visible=") + (fn()->ops->is_visible() ? "1" : "0"));
                fn()->ops->show();
                self->report("shown");
                self->post([self] { self->runNextStep(); });
            },
            this);
        return;
    }
    if (verb == "call" && words.size() >= 3) {
        std::string args;
        // Words after the method are rejoined with single spaces into the args text: "call a b
        // {"x": 1}" passes {"x": 1}. The reply, not a post here, runs the next step.
        for (size_t i = 3; i < words.size(); ++i) args += (i > 3 ? " " : "") + words[i];
        return callPlugin(words[1], words[2], args);
    }
    // With fewer than four words the step falls through to "unknown step".
    if (verb == "on-call" && words.size() >= 4) {
        auto* handler = new OnCall{this, words[2], words[3]};
        QvMessengerSetHandler(
            appEnd(), words[1].c_str(),
            [](QvMessengerRef m, const QvChannelMessage* message, void* user) {
                auto* h = static_cast<OnCall*>(user);
                const std::string text(reinterpret_cast<const char*>(message->data), message->size);
                say("app-call " + std::string(message->channel) + " " + text);
                const std::string ok = "{\"result\":null}";
                // Every application call on this channel gets {"result":null}, whatever the
                // method.
                QvMessengerRespond(m, message->response_handle, reinterpret_cast<const uint8_t*>(ok.data()), ok.size());
                // The method is matched as a quoted substring anywhere in the message text; then
                // <m2> is called on the same channel with null args.
                if (text.find("\"" + h->method + "\"") != std::string::npos && h->then != "-")
                    h->engine->callPlugin(message->channel, h->then, "");
            },
            handler);
        // Unlike call, this step continues at once while the handler stays in place for later
        // steps.
        return post([this] { runNextStep(); });
    }
    if (verb == "theme" && words.size() >= 2) {
        const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
        // "none" deletes the value; any other word goes through atoi, so a non-number stores 0.
        if (words[1] == "none") {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
        } else {
            const DWORD value = static_cast<DWORD>(std::atoi(words[1].c_str()));
            ::RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &value, sizeof value);
        }
        ::SendMessageW(root, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        // The window was told through a synchronous SendMessage, so it has reacted before this
        // line prints.
        say("theme " + words[1]);
        return post([this] { runNextStep(); });
    }
    if (verb == "report") {
        report("window");
        return post([this] { runNextStep(); });
    }
    if (verb == "close") {
        ::PostMessageW(root, WM_CLOSE, 0, 0);
        // The close is posted, not sent, so the window handles it only after this step returns.
        return post([this] { runNextStep(); });
    }
    // Unknown verbs and steps with too few words are reported and skipped.
    say("unknown step " + verb);
    post([this] { runNextStep(); });
}

extern "C" {

QV_ENGINE_EXPORT QvEngineRef QvEngineCreate(const QvEngineProject* project) {
    // Registering the classes first lets the task window be created below.
    if (!project || project->struct_size < sizeof(QvEngineProject) || !project->app_library_path) return nullptr;
    registerClasses();
    auto* engine = new QvEngine;
    auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
    engine->assets = text(project->assets_path);
    engine->icu = text(project->icu_data_path);
    engine->app = text(project->app_library_path);
    engine->entry = text(project->entry_point);
    // Arguments are copied, so the project's argv need not outlive the engine.
    for (int i = 0; i < project->entry_point_argc; ++i) engine->args.push_back(text(project->entry_point_argv[i]));
    // HWND_MESSAGE makes an invisible message-only window that only receives posted tasks.
    engine->tasks = ::CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      ::GetModuleHandleW(nullptr), nullptr);
    // Hub tasks go through the task window, so they run later from this thread's message loop.
    engine->hub = std::make_unique<qvhost::ChannelHub>([engine](std::function<void()> task) { engine->post(std::move(task)); });
    return engine;
}

QV_ENGINE_EXPORT bool QvEngineDestroy(QvEngineRef engine) {
    if (!engine) return false;
    // Clearing g_current first makes qv_app_messenger return null and stops script replies from
    // continuing on this engine.
    if (g_current == engine) g_current = nullptr;
    // Registrars are told in reverse order of creation, before the hub is reset.
    for (auto it = engine->registrars.rbegin(); it != engine->registrars.rend(); ++it)
        if ((*it)->onDestroyed) (*it)->onDestroyed((*it)->user);
    engine->hub.reset();
    // The view is destroyed on its own since the host may have moved it out of the holder.
    if (engine->view) ::DestroyWindow(engine->view);
    if (engine->holder) ::DestroyWindow(engine->holder);
    // Tasks still queued for this engine die with its window.
    if (engine->tasks) ::DestroyWindow(engine->tasks);
    delete engine;
    return true;
}

QV_ENGINE_EXPORT QvPluginRegistrarRef QvEngineGetPluginRegistrar(QvEngineRef engine, const char* plugin_name) {
    if (!engine || !plugin_name) return nullptr;
    for (auto& r : engine->registrars)
        if (r->name == plugin_name) return r.get();
    // Only a first request creates and reports a registrar, so the report lists plugins in
    // first-request order.
    engine->registrars.push_back(std::make_unique<QvPluginRegistrar>(QvPluginRegistrar{engine, plugin_name}));
    say(std::string("registrar ") + plugin_name);
    return engine->registrars.back().get();
}

QV_ENGINE_EXPORT bool QvEngineProcessTopLevelMessage(QvEngineRef engine, QvNativeWindow window, uint32_t message,
                                                     uintptr_t wparam, intptr_t lparam, intptr_t* result) {
    if (!engine) return false;
    // Delegates are asked in order until one returns true; a null result pointer is replaced by
    // this local.
    intptr_t ignored = 0;
    for (auto& [fn, user] : engine->delegates)
        if (fn(window, message, wparam, lparam, result ? result : &ignored, user)) return true;
    return false;
}

QV_ENGINE_EXPORT void QvEngineReloadSystemFonts(QvEngineRef engine) {
    // Fonts are not reloaded here; the call is only reported.
    if (engine) say("reload-fonts");
}

QV_ENGINE_EXPORT bool QvEngineSetNextFrameCallback(QvEngineRef engine, QvFrameCallback callback, void* user) {
    if (!engine || !callback) return false;
    engine->frameCallbacks.emplace_back(callback, user);
    return true;
}

QV_ENGINE_EXPORT QvViewControllerRef QvViewControllerCreate(int width, int height, QvEngineRef engine) {
    if (!engine) return nullptr;
    // This control and non-positive sizes destroy the engine, so the caller must not destroy it
    // again after a null return.
    if (env("QV_STANDIN_FAIL") == "view" || width <= 0 || height <= 0) {
        QvEngineDestroy(engine);
        return nullptr;
    }
    say("engine assets=" + engine->assets + " icu=" + engine->icu + " app=" + engine->app + " entry=" + engine->entry +
        " argc=" + std::to_string(engine->args.size()));
    // Arguments are printed in hex so spaces and odd bytes survive in the report.
    for (size_t i = 0; i < engine->args.size(); ++i) say("arg " + std::to_string(i) + " [" + hex(engine->args[i]) + "]");
    // The view starts inside a hidden holder until the host adopts it.
    engine->holder = ::CreateWindowExW(0, kViewClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);
    // The view is a visible child of a hidden popup holder, so it counts as visible while its
    // top-level window is not.
    engine->view = ::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, engine->holder,
                                     nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // QvEngineDestroy also destroys the holder if it was created.
    if (!engine->view) {
        QvEngineDestroy(engine);
        return nullptr;
    }
    ::SetWindowLongPtrW(engine->view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
    // With the engine stored on the view, viewProc can reach it; from here on this engine is
    // current for qv_app_messenger and script replies.
    g_current = engine;
    say("view-created " + std::to_string(width) + "x" + std::to_string(height));
    return new QvViewController{engine};
}

QV_ENGINE_EXPORT void QvViewControllerDestroy(QvViewControllerRef controller) {
    if (!controller) return;
    // Destroying the engine also destroys its view, holder and task windows.
    QvEngineDestroy(controller->engine);
    delete controller;
}

QV_ENGINE_EXPORT QvEngineRef QvViewControllerGetEngine(QvViewControllerRef controller) {
    return controller ? controller->engine : nullptr;
}

QV_ENGINE_EXPORT QvViewRef QvViewControllerGetView(QvViewControllerRef controller) {
    return controller && controller->engine->view ? reinterpret_cast<QvViewRef>(controller->engine->view) : nullptr;
}

QV_ENGINE_EXPORT void QvViewControllerForceRedraw(QvViewControllerRef controller) {
    // Posted, not sent: the frame is drawn and callbacks run later from the message loop.
    if (controller && controller->engine->view) ::PostMessageW(controller->engine->view, kDrawFrame, 0, 0);
}

QV_ENGINE_EXPORT QvMessengerRef QvPluginRegistrarGetMessenger(QvPluginRegistrarRef registrar) {
    return registrar ? registrar->engine->hub->end(qvhost::ChannelHub::Side::plugins) : nullptr;
}

QV_ENGINE_EXPORT QvViewRef QvPluginRegistrarGetView(QvPluginRegistrarRef registrar) {
    return registrar ? reinterpret_cast<QvViewRef>(registrar->engine->view) : nullptr;
}

QV_ENGINE_EXPORT void QvPluginRegistrarAddTopLevelMessageDelegate(QvPluginRegistrarRef registrar,
                                                                  QvTopLevelMessageDelegate delegate, void* user) {
    if (registrar && delegate) registrar->engine->delegates.emplace_back(delegate, user);
}

QV_ENGINE_EXPORT void QvPluginRegistrarSetDestructionHandler(QvPluginRegistrarRef registrar,
                                                             QvRegistrarDestroyed handler, void* user) {
    if (!registrar) return;
    registrar->onDestroyed = handler;
    registrar->user = user;
}

QV_ENGINE_EXPORT QvNativeWindow QvViewGetNativeWindow(QvViewRef view) { return view; }

QV_ENGINE_EXPORT unsigned QvDesktopGetDpiForMonitor(QvNativeMonitor monitor) {
    UINT x = 96, y = 96;
    // Effective DPI of the monitor, y value; without a monitor or if the call fails, the screen
    // DC's vertical DPI, and 96 when that is not positive.
    if (monitor && ::GetDpiForMonitor(static_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y) == S_OK) return y;
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96u;
}

QV_ENGINE_EXPORT void QvDesktopResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
}

QV_ENGINE_EXPORT const QvAppMessengerApi* qv_app_messenger(void) {
    // One static table whose messenger is set on each call to the current engine's application
    // end.
    static QvAppMessengerApi api{1, nullptr, QvMessengerSend, QvMessengerRespond, QvMessengerKeepResponse,
                                 QvMessengerSetHandler};
    // Null until a view controller has been created, and after its engine is destroyed.
    if (!g_current) return nullptr;
    api.messenger = g_current->appEnd();
    return &api;
}

}  // extern "C"
