#pragma once

#include <optional>

// The marked tile of the episode strip and what its keys do. The arrows only move the mark;
// Enter reports it, Escape reports -1 (close without choosing).
class EpisodStripCursor {
public:
    EpisodStripCursor(int index, int count) : index_(index), count_(count) {}

    struct Answer {
        bool moved = false;
        // A position to report to the player (-1: close without choosing).
        std::optional<int> report;
    };
    // Qt key codes of a key-down.
    Answer key(int key);
    // A tap on a tile.
    void mark(int index) { index_ = index; }
    void setCount(int count) { count_ = count; }

    int index() const { return index_; }
    int count() const { return count_; }

    // The tile to scroll to the start of the list: two before the mark once the mark is far
    // enough along (past 5 when the strip opens, past 2 as the arrows move it).
    std::optional<int> openingScrollTile() const { return index_ > 5 ? std::optional<int>(index_ - 2) : std::nullopt; }
    std::optional<int> moveScrollTile() const { return index_ > 2 ? std::optional<int>(index_ - 2) : std::nullopt; }

private:
    int index_;
    int count_;
};
