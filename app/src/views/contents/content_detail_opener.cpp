/*
 * Opens a movie or series detail page behind the screen's navigation flag. The flag is handed the
 * page's handle, so it frees when the page closes. M3U series first load their episodes into the
 * episodes bloc and open after a short pause.
 */
#include "views/contents/content_detail_opener.h"

#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "shared/config/app_globals.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/series_detail_screen.h"

#include <QPointer>
#include <QTimer>

bool ContentDetailOpener::open(QWidget* screen, NavigationFlag* navigation, ContentsType kind, ContentModelPtr item,
                               PosterHero::Source hero) {
    if (!screen || !navigation || !item) return false;
    if (kind != ContentsType::movie && kind != ContentsType::series) return false;
    // take() fails while a page opened through this flag is open; after this point the flag is
    // held until a page handle is given back.
    if (!navigation->take()) return false;
    if (kind == ContentsType::movie) {
        navigation->freeWhenClosed(ContentDetailScreen::open(screen, std::move(item), std::move(hero)));
        return true;
    }
    if (!globals().isM3uPlaylist) {
        navigation->freeWhenClosed(SeriesDetailScreen::open(screen, std::move(item), std::move(hero)));
        return true;
    }
    // An M3U series brings its episodes along; the page shows them as it opens.
    if (auto* episods = BlocProvider::read<EpisodsBloc>(screen)) episods->loadEpisods(screen, item, JsonReply{});
    // The push runs later, so the screen and the flag are held weakly, and the push is skipped if
    // either was destroyed meanwhile.
    QPointer<QWidget> from(screen);
    QPointer<NavigationFlag> flag(navigation);
    const auto push = [from, flag, item, hero] {
        if (!from || !flag) return;
        flag->freeWhenClosed(SeriesDetailScreen::open(from, item, hero));
    };
    // A direct PageGuard child ties the delayed push to the screen's life; without one, the timer
    // is owned by the flag.
    if (auto* guard = screen->findChild<PageGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        guard->after(kM3uSeriesPauseMs, push);
    } else {
        QTimer::singleShot(kM3uSeriesPauseMs, navigation, push);
    }
    return true;
}
