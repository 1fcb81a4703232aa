/*
 * Answers which settings entry a key leads to: arrowTarget picks the vertical or horizontal order
 * by key and step moves one place along it, while tabTarget simply counts up.
 */
#include "views/setting/setting_entry_keys.h"

#include <Qt>

const QList<int>& SettingEntryKeys::verticalOrder() {
    static const QList<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    return order;
}

const QList<int>& SettingEntryKeys::horizontalOrder() {
    static const QList<int> order = {1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 7};
    return order;
}

namespace {
// Finds the first place of selected in the order: for 8 with delta 1, place 3 gives order[4] = 3;
// from 1 with delta -1, next is -1 and nothing comes back.
std::optional<int> step(const QList<int>& order, int selected, int delta) {
    const qsizetype place = order.indexOf(selected);
    if (place < 0) return std::nullopt;
    const qsizetype next = place + delta;
    if (next < 0 || next >= order.size()) return std::nullopt;
    return order[next];
}
}  // namespace

std::optional<int> SettingEntryKeys::arrowTarget(int key, int selected) {
    switch (key) {
    case Qt::Key_Down: return step(verticalOrder(), selected, 1);
    case Qt::Key_Up: return step(verticalOrder(), selected, -1);
    case Qt::Key_Right: return step(horizontalOrder(), selected, 1);
    case Qt::Key_Left: return step(horizontalOrder(), selected, -1);
    default: return std::nullopt;
    }
}

std::optional<int> SettingEntryKeys::tabTarget(int focused) {
    if (focused < 0 || focused >= kEntryCount - 1) return std::nullopt;
    return focused + 1;
}
