#pragma once

#include "models/enums.h"
#include "views/home_callbacks.h"

#include <functional>

class QWidget;

// Where the screens of the home screen's content area come from. Each screen's own code
// registers how it is made; a screen that has not registered leaves the content area empty.
//
// A catalogue screen (kind `catalogue`) that can follow a change between movies and series in
// place offers `Q_INVOKABLE void setContentType(int)` (a ContentsType); otherwise the wrapper
// makes it anew for the other kind.
class HomeContentScreens {
public:
    enum class Kind { search, latest, channels, catalogue, catchUp, playlists, settings };

    struct Args {
        HomeCallbacks callbacks;
        ContentsType contentType = ContentsType::none;  // the catalogue's kind: movie or series
    };
    using Factory = std::function<QWidget*(const Args& args)>;

    static void setFactory(Kind kind, Factory factory);
    static bool hasFactory(Kind kind);
    // A new screen, or null when none is registered for `kind`.
    static QWidget* create(Kind kind, const Args& args);
    // Forgets every factory (tests).
    static void clear();
};
