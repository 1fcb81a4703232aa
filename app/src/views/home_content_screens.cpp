/*
 * Keeps one process-wide table from screen kind to factory. Setting an empty function removes a
 * kind's entry, and create returns null for any kind with no entry.
 */
#include "views/home_content_screens.h"

#include <map>

namespace {
std::map<HomeContentScreens::Kind, HomeContentScreens::Factory>& factories() {
    // A function-local static, so registration works from any point at start-up.
    static std::map<HomeContentScreens::Kind, HomeContentScreens::Factory> table;
    return table;
}
}  // namespace

void HomeContentScreens::setFactory(Kind kind, Factory factory) {
    if (factory) factories()[kind] = std::move(factory);
    else factories().erase(kind);
}

bool HomeContentScreens::hasFactory(Kind kind) { return factories().count(kind) != 0; }

QWidget* HomeContentScreens::create(Kind kind, const Args& args) {
    const auto it = factories().find(kind);
    return it == factories().end() ? nullptr : it->second(args);
}

void HomeContentScreens::clear() { factories().clear(); }
