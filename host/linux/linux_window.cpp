#include "linux_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>

namespace qvlinux {

namespace {
int& liveWindows() {
    static int count = 0;
    return count;
}
LinuxWindow::CreationHook& hook() {
    static LinuxWindow::CreationHook h;
    return h;
}
}  // namespace

class LinuxWindow::Native : public QWidget {
public:
    explicit Native(LinuxWindow* owner) : owner_(owner) {
        setAttribute(Qt::WA_DeleteOnClose, true);
        setAttribute(Qt::WA_QuitOnClose, false);
    }
    void detach() { owner_ = nullptr; }

    void setVisible(bool visible) override {
        // The frame component may hold a show back until the application allows it.
        if (visible && hook().mayShow && !hook().mayShow(this)) return;
        QWidget::setVisible(visible);
    }

protected:
    bool event(QEvent* e) override {
        if (owner_ && owner_->HandleMessage(this, e)) return true;
        return QWidget::event(e);
    }

private:
    LinuxWindow* owner_;
};

void LinuxWindow::setCreationHook(CreationHook h) { hook() = h; }

LinuxWindow::LinuxWindow() { ++liveWindows(); }

LinuxWindow::~LinuxWindow() {
    --liveWindows();
    DestroyNativeWindow();
}

int LinuxWindow::activeWindowCount() { return liveWindows(); }

bool LinuxWindow::OpenWindow(const QString& title, QPoint origin, QSize size) {
    DestroyNativeWindow();
    auto* window = new Native(this);
    window->setObjectName(QString::fromLatin1(kWindowClassName));
    window->setWindowTitle(title);
    window->setGeometry(QRect(origin, size));
    QObject::connect(window, &QObject::destroyed, [this, window] { nativeDestroyed(window); });
    window_ = window;
    native_ = window;
    if (hook().created) hook().created(window, kWindowClassName);
    window->winId();  // the native window exists from here on, hidden
    return OnCreated();
}

bool LinuxWindow::ShowNormal() {
    QWidget* w = window_.data();
    if (!w) return false;
    const bool wasVisible = w->isVisible();
    if (hook().mayShow && !hook().mayShow(w)) return wasVisible;
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    w->setVisible(true);
    return wasVisible;
}

void LinuxWindow::DestroyNativeWindow() {
    OnDestroyed();
    if (QWidget* w = window_.data()) {
        static_cast<Native*>(w)->detach();
        delete w;  // nativeDestroyed forgets it
    }
}

void LinuxWindow::nativeDestroyed(QWidget* window) {
    if (window != native_) return;
    native_ = nullptr;
    window_ = nullptr;
    OnDestroyed();
    if (quitWhenClosed_) QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void LinuxWindow::AttachChildView(QWidget* child) {
    QWidget* w = window_.data();
    if (!w || !child) return;
    child_ = child;
    child->setParent(w);
    child->setGeometry(w->rect());
    child->show();
    child->setFocus();
}

QRect LinuxWindow::ClientArea() const {
    QWidget* w = window_.data();
    return w ? w->rect() : QRect();
}

bool LinuxWindow::HandleMessage(QWidget* window, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            if (QWidget* c = child_.data()) c->setGeometry(window->rect());
            return false;
        case QEvent::WindowActivate:
            // The keyboard goes to the view. A shown control inside it that holds the window's
            // focus already has it there, and Qt gives that control the focus back right after
            // this event: taking it for the view would lose what the application focused while
            // the window was inactive (a player's bar, whose keys then go nowhere).
            if (QWidget* c = child_.data()) {
                const QWidget* kept = window->focusWidget();
                if (!kept || !kept->isVisible() || !(kept == c || c->isAncestorOf(kept))) c->setFocus();
            }
            return false;
        case QEvent::WinIdChange:
            // Qt makes the native window anew when the first OpenGL picture joins it (the
            // first video surface). The new one comes without the keyboard, and a keyboard
            // user has no click to give it back: it gets the activation the old one had. The
            // old one is no longer active when it goes, but the application still is (unless
            // the user was in another one).
            if (!window->internalWinId()) {
                reactivate_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
            } else if (reactivate_) {
                reactivate_ = false;
                QTimer::singleShot(0, window, [window] {
                    if (window->isVisible()) window->activateWindow();
                });
            }
            return false;
        default:
            return false;
    }
}

}  // namespace qvlinux
