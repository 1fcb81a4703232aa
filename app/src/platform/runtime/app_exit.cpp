#include "platform/runtime/app_exit.h"

#include <QCoreApplication>

#include <vector>

namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void AppExit::addFlushHook(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

void AppExit::flushAll() {
    for (auto& hook : hooks()) hook();
}

void AppExit::exit(int code) {
    flushAll();
    // Start-up may fail before the host's event loop runs; exit() only ends a running loop,
    // so ask once the loop is there.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
                              Qt::QueuedConnection);
}
