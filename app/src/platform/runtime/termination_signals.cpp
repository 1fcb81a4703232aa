/*
 * Outside Windows, SIGTERM and SIGINT only write a byte into a non-blocking pipe. A
 * QSocketNotifier on the pipe's read end then calls AppExit::exit(0) from the event loop rather
 * than inside the handler. install needs a QCoreApplication to exist.
 */
#include "platform/runtime/termination_signals.h"

#include "platform/runtime/app_exit.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int wakeFds[2] = {-1, -1};

// Only async-signal-safe work here: wake the event loop through the pipe.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wakeFds[1], &byte, 1);
}
}  // namespace

void TerminationSignals::install() {
    // A valid read end means the handlers are in place. Without an application nothing would own
    // the notifier, so nothing is set up and a later call can still install.
    if (wakeFds[0] >= 0 || !QCoreApplication::instance()) return;
    if (::pipe(wakeFds) != 0) return;
    // Non-blocking: on a full pipe the handler's write fails instead of hanging, and the drain
    // loop stops once the pipe is empty.
    for (int fd : wakeFds) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(wakeFds[0], buffer, sizeof buffer) > 0) {
        }
        AppExit::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}
#else
// Windows ends GUI programs through window messages, which the close interception handles.
void TerminationSignals::install() {}
#endif
