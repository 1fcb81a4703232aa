#pragma once

#include "models/content_model.h"
#include "models/enums.h"

#include <QRect>
#include <QString>

#include <functional>

class NavigationFlag;
class PageGuard;
class QWidget;

// "Open the item": how a movie or series tile (catalogue grid, search results, latest items)
// opens its detail page. The detail pages register how they are made, once at start-up
// (ContentScreenRegistry); the screens call open().
//
//     ContentDetailPages::setFactory(ContentsType::movie, [](const ContentDetailPages::Request& r) {
//         return new ContentDetailScreen(r.kind, r.item);
//     });
//
// Until a kind has a factory its tiles open nothing.
class ContentDetailPages {
public:
    struct Request {
        ContentsType kind = ContentsType::movie;  // movie or series
        ContentModelPtr item;
        // The tag the tile's poster carries ("content-" and the item id) and where that poster
        // was on screen, in global coordinates (empty when unknown): the page's poster can
        // grow out of it.
        QString transitionTag;
        QRect posterOnScreen;
    };
    using Factory = std::function<QWidget*(const Request& request)>;

    static void setFactory(ContentsType kind, Factory factory);
    static bool hasFactory(ContentsType kind);
    static void clear();

    // Pushes the detail page of `request` on the navigator of `context` through the screen's
    // navigation flag: nothing while a page opened through it is opening or open (a double
    // click opens one page), and the flag comes back when the page closes (at once when no
    // page could be made). A series of an M3U playlist gets its episodes (which came with
    // the playlist) in the episodes state first, and its page 50 ms later unless `guard` (the
    // screen's) closed meanwhile.
    static void open(QWidget* context, NavigationFlag& navigation, const PageGuard& guard, const Request& request);

    static constexpr int kEpisodesPauseMs = 50;
};
