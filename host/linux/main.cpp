// The Linux program: a hidden frameless window, the engine view filling it, the application
// library loaded from "data" beside the program.
#include "quorvia_app.h"
#include "window_frame_api.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibrary>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct FrameState {
    QPointer<QWidget> window;
    bool showAllowed = false;
    bool firstFrameDrawn = false;
    std::vector<std::function<void()>> afterFrame;
};

FrameState& frame() {
    static FrameState state;
    return state;
}

// Called after every drawn frame of the engine view.
void frameDrawn() {
    frame().firstFrameDrawn = true;
    auto pending = std::move(frame().afterFrame);
    frame().afterFrame.clear();
    for (auto& fn : pending) fn();
}

// The window is hidden, so Qt paints nothing: the engine renders a frame into a picture.
void requestFrame() {
    QTimer::singleShot(0, qApp, [] {
        if (QWidget* w = frame().window) {
            w->grab();
            frameDrawn();
        }
    });
}

QWidget* win() { return frame().window.data(); }

void opShow() {
    if (!frame().showAllowed) return;
    if (QWidget* w = win()) w->show();
}
void opHide() { if (QWidget* w = win()) w->hide(); }
void opClose() { if (QWidget* w = win()) w->close(); }
void opMaximize() {
    if (QWidget* w = win()) {
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        if (frame().showAllowed && w->isVisible()) w->showMaximized();
    }
}
void opMinimize() { if (QWidget* w = win()) w->showMinimized(); }
void opRestore() { if (QWidget* w = win()) w->showNormal(); }
int opIsMaximized() { QWidget* w = win(); return w && (w->windowState() & Qt::WindowMaximized) ? 1 : 0; }
void opToggleMaximized() { if (opIsMaximized()) opRestore(); else opMaximize(); }
int opIsVisible() { QWidget* w = win(); return w && w->isVisible() ? 1 : 0; }
void opSetMinimumSize(double width, double height) { if (QWidget* w = win()) w->setMinimumSize(qRound(width), qRound(height)); }
void opSetMaximumSize(double width, double height) {
    if (QWidget* w = win()) {
        if (width <= 0 || height <= 0) w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        else w->setMaximumSize(qRound(width), qRound(height));
    }
}
void opSetSize(double width, double height) { if (QWidget* w = win()) w->resize(qRound(width), qRound(height)); }
void opSetAlignment(int alignment) {
    QWidget* w = win();
    if (!w || !w->screen()) return;
    const QRect area = w->screen()->availableGeometry();
    const QSize size = w->frameGeometry().size();
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    if (alignment == QV_ALIGN_TOP_LEFT) at = area.topLeft();
    if (alignment == QV_ALIGN_TOP_RIGHT) at = QPoint(area.right() - size.width() + 1, area.top());
    if (alignment == QV_ALIGN_BOTTOM_LEFT) at = QPoint(area.left(), area.bottom() - size.height() + 1);
    if (alignment == QV_ALIGN_BOTTOM_RIGHT) at = area.bottomRight() - QPoint(size.width() - 1, size.height() - 1);
    w->move(at);
}
void opRunAfterFirstFrame(QvFrameCallback callback, void* user) {
    frame().afterFrame.push_back([callback, user] {
        frame().showAllowed = true;
        callback(user);
    });
    requestFrame();
}
void opStartDrag() {
    if (QWidget* w = win(); w && w->windowHandle()) w->windowHandle()->startSystemMove();
}

const QvWindowFrameOps kOps = {1, opRunAfterFirstFrame, opShow, opHide, opClose, opMaximize, opMinimize,
                               opRestore, opToggleMaximized, opIsMaximized, opIsVisible, opSetMinimumSize,
                               opSetMaximumSize, opSetSize, opSetAlignment};
const QvWindowFrameDrag kDrag = {1, opStartDrag};
const QvWindowFrameApi kApi = {&kOps, &kDrag};

}  // namespace

extern "C" Q_DECL_EXPORT const QvWindowFrameApi* window_frame_api(void) { return &kApi; }

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player"));

    std::vector<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);

    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Quorvia Player"));
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setGeometry(10, 10, 1280, 720);
    frame().window = window;

    auto* view = new QWidget(window);
    view->setObjectName(QStringLiteral("qv-engine-view"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    application.setProperty("qv.engineView", QVariant::fromValue<QObject*>(view));

    const QString dataDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
    QLibrary library(QDir(dataDir).filePath(QStringLiteral("app.so")));
    library.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    auto entry = reinterpret_cast<QvAppEntryPoint>(library.resolve(QV_APP_ENTRY_POINT));
    if (!entry) {
        std::fprintf(stderr, "Failed to create view controller.\n");
        return 1;
    }
    std::vector<const char*> raw;
    for (const auto& a : arguments) raw.push_back(a.constData());
    entry(static_cast<int>(raw.size()), raw.data());

    const int code = application.exec();
    delete window;
    return code;
}
