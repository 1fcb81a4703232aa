/*
 * Keeps a process-wide list of flush hooks and runs them, in the order they were added, before
 * asking the Qt event loop to exit.
 */
#include "platform/app_exit.h"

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
    QCoreApplication::exit(code);
}
