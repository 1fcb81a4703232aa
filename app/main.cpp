// The application's entry point, called by the engine once its view exists.
#include "quorvia_app.h"

#include "platform/runtime/app_exit.h"
#include "shared/config/app_startup.h"
#include "views/already_running_message.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>

namespace {
QCoro::Task<> startApplication() {
    const AppStartup::Result result = co_await AppStartup::run();
    if (result == AppStartup::Result::alreadyRunning) {
        // Said on standard error too, for whoever started it from a terminal; a window, since on
        // Windows that is all anyone sees. The other instance's store stays untouched.
        std::fprintf(stderr, "Quorvia Player: %s\n", AlreadyRunningMessage::kText);
        std::fflush(stderr);
        AlreadyRunningMessage::show([] { AppExit::exit(1); });
        co_return;
    }
    if (result != AppStartup::Result::started) {
        std::fprintf(stderr, "Quorvia Player: %s\n", qPrintable(AppStartup::failureMessage()));
        std::fflush(stderr);
        AppExit::exit(1);
    }
}
}  // namespace

// The command line is not read: the application is configured by its environment asset.
extern "C" Q_DECL_EXPORT int quorvia_app_main(int /*argc*/, const char* const* /*argv*/) {
    startApplication();
    return 0;
}
