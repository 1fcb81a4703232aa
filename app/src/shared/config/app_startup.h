#pragma once

#include <QCoroTask>
#include <QSize>
#include <QString>

// The application's start, from a bound toolkit to the application root.
class AppStartup {
public:
    // alreadyRunning: another instance of the player holds the store.
    enum class Result { started, storeFailed, envMissing, alreadyRunning };

    // Runs every step in order, each after the previous one finished. On a failure the
    // steps after it do not run and `failureMessage()` says why.
    static QCoro::Task<Result> run();
    static QString failureMessage();

    // The window's start size (also its minimum) for a large or a normal display.
    static QSize windowSize(bool largeDisplay);
    // What runs after the first frame: size, minimum, centre, maximise, show.
    static void setUpWindow(bool largeDisplay);
};
