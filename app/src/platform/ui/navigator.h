#pragma once

#include "platform/ui/page_handle.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class PageRoute;
class QWidget;
class ToastOverlay;

// The stack of full-window pages inside the main window, with modal dialogs over a dimming
// barrier and the toasts above everything.
//
// Every change is safe from inside a key or click handler of the page it changes: a closed
// route leaves the stack (and the screen) at once, its `closed` signal runs, and the widget
// itself is deleted on the next turn of the event loop.
//
// Keyboard focus follows the top route: a pushed page or dialog gets the focus, and when it
// closes the focus returns to where it was in the route beneath. Whatever tries to focus a
// widget of a route beneath meanwhile gives the focus back to the top route.
class Navigator : public QObject {
    Q_OBJECT
public:
    struct DialogOptions {
        QColor barrierColor = QColor(0, 0, 0, 138);  // black at 54 %
        // A press on the barrier or Escape closes the dialog.
        bool barrierDismissible = true;
        // The content covers the whole window instead of sitting centred at its own size.
        bool fillsHost = false;
    };

    // Lives as long as `host`, whose whole area the routes fill.
    explicit Navigator(QWidget* host);
    ~Navigator() override;

    QWidget* host() const { return host_; }

    // The navigator takes ownership of `page` / `content`.
    PageHandle push(QWidget* page);
    PageHandle showDialog(QWidget* content, const DialogOptions& options);
    PageHandle showDialog(QWidget* content) { return showDialog(content, DialogOptions()); }
    // Closes every route, then shows `page` as the only one.
    PageHandle replaceAll(QWidget* page);
    // Closes the top route; false when the stack is empty.
    bool pop();

    int depth() const { return routes_.size(); }
    PageRoute* topRoute() const { return routes_.isEmpty() ? nullptr : routes_.last(); }
    QWidget* topPage() const;
    // Bottom first.
    const QList<PageRoute*>& routes() const { return routes_; }

    ToastOverlay* toasts() const { return toasts_; }

    // The navigator whose host encloses `context`; the root navigator when none does (or the
    // context is null).
    static Navigator* of(const QWidget* context);
    static void setRoot(Navigator* navigator);
    static Navigator* root();

signals:
    // A route left the stack; `page` is still alive until the event loop turns.
    void pageClosed(QWidget* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PageRoute;
    PageHandle add(QWidget* content, bool dialog, const DialogOptions& options);
    void removeRoute(PageRoute* route);
    void closeWithoutRefocus(PageRoute* route);
    void updateVisibility();
    void layoutRoutes();
    void keepFocusOnTop(QWidget* focused);

    QPointer<QWidget> host_;
    QList<PageRoute*> routes_;
    ToastOverlay* toasts_ = nullptr;
};
