/*
 * Keeps a process-wide map from a scope object and a type to a state holder. provideRaw adds
 * entries and clears all of a scope's entries when that scope is destroyed, and readRaw searches
 * from a context up its parent chain.
 */
#include "platform/runtime/bloc_provider.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>

namespace {
using Key = std::pair<const QObject*, std::type_index>;
std::map<Key, QPointer<QObject>>& registry() {
    static std::map<Key, QPointer<QObject>> entries;
    return entries;
}
}  // namespace

void BlocProvider::provideRaw(QObject* scope, std::type_index type, QObject* holder) {
    if (!scope) return;
    const bool known = std::any_of(registry().begin(), registry().end(),
                                   [scope](const auto& entry) { return entry.first.first == scope; });
    // Providing the same type on the same scope again replaces the holder.
    registry()[Key(scope, type)] = holder;
    // Only the first entry for a scope connects to destroyed, so its cleanup runs once.
    if (!known) {
        QObject::connect(scope, &QObject::destroyed, [scope] {
            for (auto it = registry().begin(); it != registry().end();)
                it = it->first.first == scope ? registry().erase(it) : std::next(it);
        });
    }
}

QObject* BlocProvider::readRaw(const QObject* context, std::type_index type) {
    for (const QObject* scope = context; scope; scope = scope->parent()) {
        auto it = registry().find(Key(scope, type));
        // The QPointer reads null once its holder is destroyed, and the search then goes on to the
        // parents.
        if (it != registry().end() && it->second) return it->second.data();
    }
    return nullptr;
}
