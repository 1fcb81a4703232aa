#pragma once

#include <QCoroTask>
#include <QUrl>

#include <functional>

// Opens addresses with the system's handler (the default browser, the store). Addresses come
// from servers, so only web pages and the store page are opened, never files or programs.
class UrlLauncher {
public:
    static bool canLaunch(const QUrl& url);
    // True when the handler took the address.
    static QCoro::Task<bool> launch(QUrl url);
    // Takes every launch instead of the system (tests: no browser opens); empty restores it.
    static void setOpener(std::function<bool(const QUrl&)> opener);
};
