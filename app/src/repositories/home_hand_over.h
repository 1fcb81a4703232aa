#pragma once

#include <QObject>

#include <functional>

// How the first playlist selection of a run reaches the home screen: the home screen
// registers the call that makes it the only page, and the selection makes that call once
// the catalogues are on their way. Until an opener is registered the call does nothing.
class HomeHandOver {
public:
    // `context` is the screen that started the synchronisation (the splash screen).
    using Opener = std::function<void(QObject* context)>;

    static void setOpener(Opener opener);
    static bool hasOpener();
    static void open(QObject* context);
};
