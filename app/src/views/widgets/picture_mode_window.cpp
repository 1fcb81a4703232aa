/*
 * Turns picture-in-picture transitions into lists of WindowCall values and plays them on a
 * PlayerWindow. The PictureModeWindow functions only build sequences and touch no window.
 * PlayerWindow::apply then runs each call in the given order, sending managed size, managed
 * alignment and topmost calls to WindowManagement and all others to MainWindow.
 * PlayerWindow::current returns the application window unless setCurrent put a replacement in the
 * override slot. text() renders each call as a short string so that whole sequences can be
 * compared.
 */
#include "views/widgets/picture_mode_window.h"

#include "platform/host/window_management.h"
#include "repositories/util_repository.h"

#include <stdexcept>

namespace {

// The slot lives in a function-local static; null means the application window. setCurrent stores
// only the raw pointer and takes no ownership of it.
PlayerWindow*& override() {
    static PlayerWindow* window = nullptr;
    return window;
}

// For example, QSize(350, 220) becomes "350x220".
QString sizeText(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

QString alignmentText(MainWindow::Alignment a) {
    switch (a) {
    case MainWindow::Alignment::center: return QStringLiteral("center");
    case MainWindow::Alignment::topLeft: return QStringLiteral("topLeft");
    case MainWindow::Alignment::topRight: return QStringLiteral("topRight");
    case MainWindow::Alignment::bottomLeft: return QStringLiteral("bottomLeft");
    case MainWindow::Alignment::bottomRight: return QStringLiteral("bottomRight");
    }
    // Reached only for a value outside the enum's named members.
    return QString();
}

}  // namespace

// For example, sized(setSize, kSize) gives "setSize 350x220", and topmost(true) gives "setTopmost
// on".
QString WindowCall::text() const {
    switch (kind) {
    case Kind::restore: return QStringLiteral("restore");
    case Kind::maximize: return QStringLiteral("maximize");
    case Kind::setMinimumSize: return QStringLiteral("setMinimumSize ") + sizeText(size);
    case Kind::setSize: return QStringLiteral("setSize ") + sizeText(size);
    case Kind::setAlignment: return QStringLiteral("setAlignment ") + alignmentText(alignment);
    case Kind::setMaximumSize: return QStringLiteral("setMaximumSize ") + sizeText(size);
    case Kind::show: return QStringLiteral("show");
    case Kind::setTopmost: return flag ? QStringLiteral("setTopmost on") : QStringLiteral("setTopmost off");
    case Kind::managedSize: return QStringLiteral("managedSize ") + sizeText(size);
    case Kind::managedAlignment: return QStringLiteral("managedAlignment ") + alignmentText(alignment);
    }
    return QString();
}

void PlayerWindow::runAfterFirstFrame(std::function<void()> fn) { WindowFrame::runAfterFirstFrame(std::move(fn)); }

bool PlayerWindow::isMaximized() const { return MainWindow::isMaximized(); }

bool PlayerWindow::isLargeDisplay() const { return UtilRepository::isLargeDisplay(); }

// A runtime_error from the repository becomes an invalid QSize, and leave() then clears the
// maximum with 0 x 0.
QSize PlayerWindow::displaySize() const {
    try {
        return UtilRepository::getDisplaySize();
    } catch (const std::runtime_error&) {
        return QSize();
    }
}

// Each call is executed at once; the list overload runs them one by one in list order.
void PlayerWindow::apply(const WindowCall& call) {
    using Kind = WindowCall::Kind;
    switch (call.kind) {
    case Kind::restore: MainWindow::restore(); break;
    case Kind::maximize: MainWindow::maximize(); break;
    case Kind::setMinimumSize: MainWindow::setMinimumSize(call.size.width(), call.size.height()); break;
    case Kind::setSize: MainWindow::setSize(call.size.width(), call.size.height()); break;
    case Kind::setAlignment: MainWindow::setAlignment(call.alignment); break;
    case Kind::setMaximumSize: MainWindow::setMaximumSize(call.size.width(), call.size.height()); break;
    case Kind::show: MainWindow::show(); break;
    case Kind::setTopmost: WindowManagement::setTopmost(call.flag); break;
    case Kind::managedSize: WindowManagement::setSize(call.size.width(), call.size.height()); break;
    case Kind::managedAlignment: WindowManagement::setAlignment(call.alignment); break;
    }
}

// The application window is built on the first call and lasts for the program's life. While an
// override is set, it wins.
PlayerWindow& PlayerWindow::current() {
    static PlayerWindow application;
    return override() ? *override() : application;
}

void PlayerWindow::setCurrent(PlayerWindow* window) { override() = window; }

MainWindow::Alignment PictureModeWindow::cornerAlignment(int corner) {
    switch (corner) {
    case 1: return MainWindow::Alignment::topRight;
    case 2: return MainWindow::Alignment::topLeft;
    case 3: return MainWindow::Alignment::bottomLeft;
    default: return MainWindow::Alignment::bottomRight;
    }
}

// The minimum drops to 200 x 150 before the size is set, because leave() last set the minimum to
// the full window size (1300 x 800), which the small size would undercut. For corner 2 with no
// maximised window, the sequence is: setMinimumSize 200x150, setSize 350x220, setAlignment
// topLeft, setMaximumSize 1200x800, show, setTopmost on.
QList<WindowCall> PictureModeWindow::enter(int corner, bool maximizedNow) {
    using Kind = WindowCall::Kind;
    QList<WindowCall> calls;
    if (maximizedNow) calls.append(WindowCall::of(Kind::restore));
    calls.append(WindowCall::sized(Kind::setMinimumSize, kMinimum));
    calls.append(WindowCall::sized(Kind::setSize, kSize));
    calls.append(WindowCall::aligned(cornerAlignment(corner)));
    calls.append(WindowCall::sized(Kind::setMaximumSize, kMaximum));
    calls.append(WindowCall::of(Kind::show));
    calls.append(WindowCall::topmost(true));
    return calls;
}

// Only the window-management route is used here; the minimum and maximum sizes stay as they were.
QList<WindowCall> PictureModeWindow::leave4to3() {
    return {WindowCall::sized(WindowCall::Kind::managedSize, kWindow),
            WindowCall::aligned(MainWindow::Alignment::center, WindowCall::Kind::managedAlignment)};
}

QList<WindowCall> PictureModeWindow::leave(bool largeDisplay, QSize displaySize, bool wasMaximized, bool maximizedNow) {
    using Kind = WindowCall::Kind;
    // A large display gets 1590 x 890; any other display gets 1300 x 800.
    const QSize window = largeDisplay ? kLargeWindow : kWindow;
    QList<WindowCall> calls;
    if (maximizedNow) calls.append(WindowCall::of(Kind::restore));
    calls.append(WindowCall::sized(Kind::setMinimumSize, window));
    calls.append(WindowCall::sized(Kind::setSize, window));
    calls.append(WindowCall::aligned(MainWindow::Alignment::center));
    // An unknown display leaves no maximum (0 x 0 removes it).
    calls.append(WindowCall::sized(Kind::setMaximumSize, displaySize.isValid() ? displaySize : QSize(0, 0)));
    // The window is maximised again only if it was maximised when the mode went on. This call
    // comes after the sizing and alignment calls.
    if (wasMaximized) calls.append(WindowCall::of(Kind::maximize));
    calls.append(WindowCall::of(Kind::show));
    // The last step undoes the topmost state that enter() switched on.
    calls.append(WindowCall::topmost(false));
    return calls;
}
