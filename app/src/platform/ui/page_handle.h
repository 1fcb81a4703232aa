#pragma once

#include <QPointer>

#include <functional>

class PageRoute;
class QObject;
class QWidget;

// A caller's hold on a page or dialog it opened. Closing through the handle closes exactly
// that route; once the route has closed (by the user, by its own buttons, by a later
// replaceAll) the handle does nothing.
class PageHandle {
public:
    PageHandle() = default;
    explicit PageHandle(PageRoute* route);

    bool isOpen() const;
    void close() const;
    // The page or dialog content; null once the route is gone.
    QWidget* page() const;
    PageRoute* route() const;

    // Runs `fn` once when the route closes; when it has closed already, on the next turn of
    // the event loop. Dropped when `context` is destroyed first.
    void onClosed(QObject* context, std::function<void()> fn) const;

    // The handle of the open route that holds `widget`: how a dialog's own buttons close it.
    static PageHandle of(const QWidget* widget);

private:
    QPointer<PageRoute> route_;
};
