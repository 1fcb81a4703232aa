#pragma once

#include "models/content_model.h"
#include "models/enums.h"
#include "views/contents/poster_hero.h"

class NavigationFlag;
class QWidget;

// How the catalogue, search and latest screens open the detail page of a movie or a series:
// through the screen's navigation flag, so a double click or a second Enter opens one page
// and nothing opens while a page opened from the screen is open; the flag comes back when the
// page closes. A series of an M3U playlist first has its seasons and episodes (which came with
// the item) loaded into the episodes state, and its page opens 50 ms later.
//
//   // in the screen's constructor
//   navigation_ = new NavigationFlag(this);
//   // on a click on tile `row`
//   ContentDetailOpener::open(this, navigation_, kind, items_->at(row),
//                             PosterHero::from(grid_->viewport(), posterRectOf(row), items_->at(row)->id));
//
// A screen with a PageGuard (a direct child) drops the delayed open when it closes first.
class ContentDetailOpener {
public:
    static constexpr int kM3uSeriesPauseMs = 50;

    // `kind` movie opens the movie page; series the series page. False when nothing opens
    // (navigation not free, no item, another kind).
    static bool open(QWidget* screen, NavigationFlag* navigation, ContentsType kind, ContentModelPtr item,
                     PosterHero::Source hero = {});
};
