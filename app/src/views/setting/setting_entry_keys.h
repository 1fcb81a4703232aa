#pragma once

#include <QList>

#include <optional>

// How the settings screen's arrow keys and Tab move between its twelve entries.
//
// Down and Up walk the entries in number order. Left and Right walk the two columns side by
// side, 1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 7: entry 7 stands twice, so Right from 6 reaches 7
// and Right from 7 goes on from its first place, to 2. Entry 0 is not in that order and keeps
// its place. Tab goes to the next entry and stops at the last.
class SettingEntryKeys {
public:
    static constexpr int kEntryCount = 12;

    static const QList<int>& verticalOrder();
    static const QList<int>& horizontalOrder();

    // The entry an arrow key moves `selected` to, or nothing at the end of an order (or for an
    // entry the order does not hold, or another key).
    static std::optional<int> arrowTarget(int key, int selected);
    // The entry after the focused one, or nothing on the last entry.
    static std::optional<int> tabTarget(int focused);
};
