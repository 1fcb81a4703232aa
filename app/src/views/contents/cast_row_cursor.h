#pragma once

// What a key does on the movie detail page, whose only keyboard target besides the page
// itself is the row of cast tiles: Down or Tab enter the row, Left and Right move along it,
// Up or Tab leave it, Enter opens the selected member or, outside the row, plays the movie,
// and Escape goes back. Without a cast there is no row: only Enter and Escape do anything.
class CastRowCursor {
public:
    enum class Action {
        none,
        goBack,    // close the page
        select,    // select member `index` (and enter the row); `scroll` brings it to the start
        leave,     // leave the row: no member selected
        openCast,  // open member `index`
        play,      // play the movie
    };
    struct Result {
        Action action = Action::none;
        int index = -1;
        bool scroll = false;
        bool operator==(const Result&) const = default;
    };

    CastRowCursor() = default;
    CastRowCursor(bool inCastRow, int selected) : inCastRow_(inCastRow), selected_(selected) {}

    bool inCastRow() const { return inCastRow_; }
    int selected() const { return selected_; }

    // The answer to a key going down (a Qt::Key) with `castCount` members shown. It changes
    // nothing: the page applies a selection through select() / leave().
    Result onKey(int key, int castCount) const;

    void select(int index) {
        selected_ = index;
        inCastRow_ = true;
    }
    void leave() {
        selected_ = -1;
        inCastRow_ = false;
    }

private:
    bool inCastRow_ = false;
    int selected_ = -1;
};
