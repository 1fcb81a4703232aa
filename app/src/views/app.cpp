/*
 * Finds the view size for App from a widget: the navigator host's size when the widget is that
 * host or lies inside it, otherwise its window's size, and empty for null.
 */
#include "views/app.h"

#include "platform/ui/navigator.h"

#include <QWidget>

namespace {
QSizeF viewSize(const QWidget* context) {
    if (!context) return QSizeF();
    if (Navigator* navigator = Navigator::of(context); navigator && navigator->host()) {
        if (navigator->host()->isAncestorOf(context) || navigator->host() == context) return navigator->host()->size();
    }
    return context->window()->size();
}
}  // namespace

App::App(const QWidget* context) : view_(viewSize(context)) {}
