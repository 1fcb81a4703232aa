/*
 * Picks the DisplayAwake in use: a replacement set through setCurrent, otherwise a
 * SessionDisplayAwake made on first use and parented to the application object.
 */
#include "platform/host/display_awake.h"

#include "platform/host/session_display_awake.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
DisplayAwake*& replacement() {
    static DisplayAwake* awake = nullptr;
    return awake;
}
}  // namespace

DisplayAwake& DisplayAwake::current() {
    if (replacement()) return *replacement();
    // QPointer turns null once its owner deletes the object, so the next call builds a fresh one.
    static QPointer<SessionDisplayAwake> session;
    if (!session) session = new SessionDisplayAwake(QCoreApplication::instance());
    return *session;
}

void DisplayAwake::setCurrent(DisplayAwake* awake) { replacement() = awake; }
