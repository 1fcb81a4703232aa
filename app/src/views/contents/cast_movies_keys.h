#pragma once

// What a key does on the cast movies page, whose one row is the member's movies: Escape goes
// back; Down, Up and Tab select the selected movie again (the first one when none is);
// Left and Right move along the row without wrapping; Enter looks the selected movie up in
// the playlist (Find Movie). While the row is empty only Escape does something.
class CastMoviesKeys {
public:
    enum class Action {
        none,
        goBack,
        select,     // select movie `index`
        findMovie,  // the search page for movie `index`
    };
    struct Result {
        Action action = Action::none;
        int index = -1;
        bool operator==(const Result&) const = default;
    };

    // The answer to a key going down (a Qt::Key) with movie `selected` selected (-1: none) of
    // `count`. It changes nothing.
    static Result onKey(int key, int selected, int count);
};
