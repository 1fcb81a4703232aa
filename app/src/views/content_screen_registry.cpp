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

// Search screen (menu entry Search; hands the live TV screen over through onChangeScreen, with
// onFullScreenToggle for that screen's full screen).
#include "views/search/search_screen.h"
static HomeContentScreens::Factory searchScreen() {
    return [](const HomeContentScreens::Args& args) {
        SearchScreen::Params params;
        params.onChangeScreen = args.callbacks.onChangeScreen;
        params.onFullScreenToggle = args.callbacks.onFullScreenToggle;
        return new SearchScreen(params);
    };
}

// Latest items (menu entry Home, the screen shown first; gets setCoverImage and enableKeyboard).
#include "views/latest/latest_screen.h"
static HomeContentScreens::Factory latestScreen() {
    return [](const HomeContentScreens::Args& args) {
        return new LatestScreen(args.callbacks.enableKeyboard, args.callbacks.setCoverImage);
    };
}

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

// The cast movies screen that a cast member of the movie page opens; the search page it opens
// from there hands no screen anywhere.
#include "views/contents/cast_movies_screen.h"
static void registerCastPage() {
    ContentDetailScreen::setCastPageFactory([](const CastModelPtr& member) { return new CastMoviesScreen(member, [](QWidget*) {}); });
}

// Catch-up screen in its lists mode (menu entry Catch Up); the same screen in its
// single-channel mode is the page the live TV screen's EPG button opens.
#include "views/channels/channels_screen.h"
#include "views/reply/reply_screen.h"
static HomeContentScreens::Factory catchUpScreen() {
    ChannelsScreen::setCatchUpPage([](const ChannelModelPtr& channel) { return new ReplyScreen(channel); });
    return [](const HomeContentScreens::Args&) { return new ReplyScreen; };
}

// Playlist screen (menu entry Playlist).
#include "views/playlist/playlist_screen.h"
static HomeContentScreens::Factory playlistsScreen() {
    return [](const HomeContentScreens::Args&) { return new PlaylistScreen; };
}

// Settings screen (menu entry Settings).
#include "views/setting/setting_screen.h"
static HomeContentScreens::Factory settingsScreen() {
    return [](const HomeContentScreens::Args&) { return new SettingScreen; };
}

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
