/*
 * Asks the navigator that encloses a widget to replace all its pages with a new splash screen, on
 * a later timer turn and only if a given condition still holds then.
 */
#include "views/playlist/splash_restart.h"

#include "platform/ui/navigator.h"
#include "views/splash_screen.h"

#include <QPointer>
#include <QTimer>

void SplashRestart::queue(QWidget* context, int delayMs, std::function<bool()> condition) {
    QPointer<Navigator> navigator = Navigator::of(context);
    if (!navigator) return;
    QTimer::singleShot(delayMs, navigator.data(), [navigator, condition = std::move(condition)] {
        if (!navigator) return;
        if (condition && !condition()) return;
        navigator->replaceAll(new SplashScreen);
    });
}
