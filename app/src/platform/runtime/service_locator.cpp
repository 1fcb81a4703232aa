/*
 * Keeps one entry per type in entries_, while order_ records each type's first registration and
 * created_ its first creation. getRaw builds a lazy entry on first use, and the creating flag
 * turns a factory that needs its own type into a fatal error instead of endless recursion.
 * allReady runs the collected asynchronous starts one after another in registration order. reset
 * destroys instances newest first and then drops everything.
 */
#include "platform/runtime/service_locator.h"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

ServiceLocator& ServiceLocator::instance() {
    // Never destroyed: instances may hold Qt objects that must not outlive QApplication's teardown
    // in static destruction order.
    static ServiceLocator* locator = new ServiceLocator;
    return *locator;
}

void ServiceLocator::add(std::type_index type, Entry entry) {
    // Registering a type again replaces its entry but keeps its first place in the order.
    if (entries_.count(type) == 0) order_.push_back(type);
    const bool made = static_cast<bool>(entry.holder);
    entries_[type] = std::move(entry);
    if (made) noteCreated(type);
}

ServiceLocator::Entry& ServiceLocator::slot(std::type_index type) {
    if (entries_.count(type) == 0) order_.push_back(type);
    return entries_[type];
}

void ServiceLocator::noteCreated(std::type_index type) {
    // Without duplicates, so a type that is replaced or made again keeps the place of its first
    // creation.
    if (std::find(created_.begin(), created_.end(), type) == created_.end()) created_.push_back(type);
}

void* ServiceLocator::getRaw(std::type_index type) {
    auto it = entries_.find(type);
    if (it == entries_.end()) {
        qFatal("ServiceLocator: %s is not registered", type.name());
    }
    Entry& entry = it->second;
    if (!entry.holder) {
        if (entry.creating) qFatal("ServiceLocator: %s depends on itself", type.name());
        // Set before the factory runs, so that a factory asking for its own type reaches the check
        // above.
        entry.creating = true;
        Holder made = entry.factory();
        // The factory may have registered or created other entries; look ours up again.
        Entry& again = entries_.at(type);
        again.creating = false;
        again.holder = std::move(made);
        noteCreated(type);
        return again.holder.get();
    }
    return entry.holder.get();
}

QCoro::Task<> ServiceLocator::allReady() {
    // Copy first: a start may register further entries.
    std::vector<std::function<QCoro::Task<>()>> starts;
    for (const auto& type : order_) {
        auto& entry = entries_.at(type);
        if (entry.start) {
            starts.push_back(entry.start);
            entry.start = nullptr;
        }
    }
    // Each start is awaited before the next begins. A start registered meanwhile stays in its
    // entry and runs on a later call.
    for (auto& start : starts) co_await start();
}

void ServiceLocator::reset() {
    // Newest first, so an instance made later, which may use earlier ones, goes before them.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        auto found = entries_.find(*it);
        if (found != entries_.end()) found->second.holder.reset();
    }
    entries_.clear();
    order_.clear();
    created_.clear();
}
