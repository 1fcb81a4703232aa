/*
 * Keeps a process-wide table of detail page factories keyed by content kind, and opens pages
 * through it behind a screen's navigation flag. open() takes the flag, and push() then builds the
 * page and pushes it on the context's navigator. M3U series first load their episodes and are
 * pushed later through the screen's PageGuard.
 */
#include "views/contents/content_detail_pages.h"

#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "shared/config/app_globals.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

QHash<int, ContentDetailPages::Factory>& factories() {
    static QHash<int, ContentDetailPages::Factory> table;
    return table;
}

void push(QWidget* context, NavigationFlag& navigation, const ContentDetailPages::Request& request) {
    const ContentDetailPages::Factory factory = factories().value(int(request.kind));
    Navigator* navigator = Navigator::of(context);
    // Without a factory for the kind, or without a navigator, no page is made. The flag then
    // receives an empty handle, which the header describes as freeing it at once.
    QWidget* page = factory && navigator ? factory(request) : nullptr;
    navigation.freeWhenClosed(page ? navigator->push(page) : PageHandle());
}

}  // namespace

void ContentDetailPages::setFactory(ContentsType kind, Factory factory) {
    if (factory) factories().insert(int(kind), std::move(factory));
    else factories().remove(int(kind));
}

bool ContentDetailPages::hasFactory(ContentsType kind) { return factories().contains(int(kind)); }

void ContentDetailPages::clear() { factories().clear(); }

void ContentDetailPages::open(QWidget* context, NavigationFlag& navigation, const PageGuard& guard, const Request& request) {
    if (!context || !request.item || !navigation.take()) return;
    if (request.kind == ContentsType::series && globals().isM3uPlaylist) {
        // The episodes of an M3U series came with the playlist: the page opens with them.
        if (EpisodsBloc* episods = BlocProvider::read<EpisodsBloc>(context))
            episods->loadEpisods(context, request.item, JsonReply());
        // The delayed push holds the screen and the flag weakly, and does nothing if either is
        // gone when the pause ends.
        QPointer<QWidget> screen(context);
        QPointer<NavigationFlag> flag(&navigation);
        guard.after(kEpisodesPauseMs, [screen, flag, request] {
            if (screen && flag) push(screen, *flag, request);
        });
        return;
    }
    push(context, navigation, request);
}
