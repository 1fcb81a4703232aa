/*
 * Finds the widget the application draws into: the host's view, published as an application
 * property, or else one frameless top-level window made on first use and also handed to
 * WindowFrame as its fallback window.
 */
#include "platform/host/engine_view.h"

#include "platform/host/window_frame.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace {
QPointer<QWidget>& own() {
    static QPointer<QWidget> widget;
    return widget;
}
}  // namespace

QWidget* EngineView::hostView() {
    if (!qApp) return nullptr;
    return qobject_cast<QWidget*>(qApp->property(kPropertyName).value<QObject*>());
}

QWidget* EngineView::container() {
    if (QWidget* view = hostView()) return view;
    if (!own()) {
        auto* window = new QWidget;
        window->setWindowTitle(QStringLiteral("Quorvia Player"));
        window->setWindowFlag(Qt::FramelessWindowHint, true);
        window->setGeometry(10, 10, 1280, 720);
        // Closing only hides the window, so the cached pointer stays valid until reset() deletes
        // it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        own() = window;
        WindowFrame::setFallbackWindow(window);
    }
    return own();
}

void EngineView::reset() {
    delete own().data();
    own() = nullptr;
}
