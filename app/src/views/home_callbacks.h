#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the home screen hands the screens of its content area.
struct HomeCallbacks {
    // The cover of the item the screen selected, for the home background (debounced there).
    std::function<void(const QString& url)> setCoverImage;
    // Puts another screen into the content area (the home screen takes ownership).
    std::function<void(QWidget* screen)> onChangeScreen;
    // The live TV screen entered or left its full screen: hides or shows the menu.
    std::function<void()> onFullScreenToggle;
    // Kept for the latest-items screen; it has no effect.
    std::function<void()> enableKeyboard;
};
