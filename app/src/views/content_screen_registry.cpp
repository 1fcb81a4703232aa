// Every screen of the home screen's content area, one block per kind.
//
// To register a screen, change only its own block: include the screen's header there and
// make the block's function answer a factory that builds the screen from `args`. The home
// screen already chose the callbacks that kind receives (args.callbacks holds only those); the
// catalogue also gets its kind in args.contentType (movie or series). For example:
//
//     #include "views/search/search_screen.h"
//     static HomeContentScreens::Factory searchScreen() {
//         return [](const HomeContentScreens::Args& args) { return new SearchScreen(args.callbacks); };
//     }
//
// A block that answers an empty factory leaves that kind's content area empty. The blocks are
// kept apart by blank lines and their own comments, so screens registered on different
// branches merge without touching each other's lines.

#include "views/content_screen_registry.h"

#include "views/home_content_screens.h"

// Search screen (menu entry Search; hands the live TV screen over through onChangeScreen).
static HomeContentScreens::Factory searchScreen() { return {}; }

// Latest items (menu entry Home, the screen shown first; gets setCoverImage and enableKeyboard).
static HomeContentScreens::Factory latestScreen() { return {}; }

// Live TV screen (menu entry Live TV; gets onFullScreenToggle).
#include "views/channels/channels_screen.h"
static HomeContentScreens::Factory channelsScreen() {
    return [](const HomeContentScreens::Args& args) { return new ChannelsScreen(args.callbacks.onFullScreenToggle); };
}

// Movie and series catalogue, shown inside ContentsScreen (menu entries Movies and Series;
// gets setCoverImage and args.contentType).
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_screen.h"
static HomeContentScreens::Factory catalogueScreen() {
    return [](const HomeContentScreens::Args& args) {
        return new ContentScreen(args.contentType, args.callbacks.setCoverImage);
    };
}

// The movie and series detail pages that catalogue, search and latest tiles open
// (ContentDetailPages::open).
#include "views/contents/content_detail_screen.h"
#include "views/contents/series_detail_screen.h"
static void registerDetailPages() {
    ContentDetailPages::clear();
    ContentDetailPages::setFactory(ContentsType::movie, &ContentDetailScreen::make);
    ContentDetailPages::setFactory(ContentsType::series, &SeriesDetailScreen::make);
}

// The cast movies screen that a cast member of the movie page opens: register it with
// ContentDetailScreen::setCastPageFactory here, e.g.
//     ContentDetailScreen::setCastPageFactory([](const CastModelPtr& member) { return new CastMoviesScreen(member, {}); });
static void registerCastPage() { ContentDetailScreen::setCastPageFactory({}); }

// Catch-up screen in its lists mode (menu entry Catch Up).
static HomeContentScreens::Factory catchUpScreen() { return {}; }

// Playlist screen (menu entry Playlist).
static HomeContentScreens::Factory playlistsScreen() { return {}; }

// Settings screen (menu entry Settings).
static HomeContentScreens::Factory settingsScreen() { return {}; }

void ContentScreenRegistry::registerAll() {
    using Kind = HomeContentScreens::Kind;
    HomeContentScreens::clear();
    HomeContentScreens::setFactory(Kind::search, searchScreen());
    HomeContentScreens::setFactory(Kind::latest, latestScreen());
    HomeContentScreens::setFactory(Kind::channels, channelsScreen());
    HomeContentScreens::setFactory(Kind::catalogue, catalogueScreen());
    HomeContentScreens::setFactory(Kind::catchUp, catchUpScreen());
    HomeContentScreens::setFactory(Kind::playlists, playlistsScreen());
    HomeContentScreens::setFactory(Kind::settings, settingsScreen());
    registerDetailPages();
    registerCastPage();
}
