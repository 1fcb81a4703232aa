#pragma once

#include "platform/ui/page_handle.h"

#include <QObject>

#include <functional>

class QWidget;

// The navigation-free flag of a screen that opens pages from clicks and keys. It is cleared
// while a page opened through it is being opened or is open and set again when that page
// closes; a request while it is clear is ignored, so a double click or a second key opens
// one page, not two.
//
//     void CatalogueScreen::goToDetail(ContentModelPtr item) {
//         navigation_->push([item] { return new ContentDetailScreen(item); });
//     }
//
// Opens of several steps (a wait before the push, or a page another service opens) take the
// flag first and hand the opened page over:
//
//     if (!navigation_->take()) return;
//     guard_->after(50, [this, item] { navigation_->freeWhenClosed(Navigator::of(this)->push(...)); });
class NavigationFlag : public QObject {
    Q_OBJECT
public:
    // Lives as long as `screen` (its parent), whose navigator the pages are pushed on.
    explicit NavigationFlag(QWidget* screen);

    bool isFree() const { return free_; }

    // When navigation is free: clears the flag, makes the page and pushes it; the flag comes
    // back when the page closes. Otherwise nothing happens (the page is not even made) and
    // the handle is empty.
    PageHandle push(const std::function<QWidget*()>& makePage);

    // Clears the flag for an open of several steps; false (and nothing changes) when it was
    // clear already.
    bool take();
    // The flag comes back when `page` closes; at once when it is not open (the open failed).
    void freeWhenClosed(const PageHandle& page);
    // Gives the flag back for an open that was abandoned before any page showed.
    void release() { free_ = true; }

private:
    QWidget* screen() const;

    bool free_ = true;
};
