#pragma once

// What a key does in the settings' list dialogs: Down and Up move the row selection (Down
// from no selection goes to the first row), Enter and Space act on the selected row. Other
// keys, and moves past either end, do nothing.
class ListDialogKeys {
public:
    enum class Action { none, select, activate };
    struct Result {
        Action action = Action::none;
        int row = -1;
        bool operator==(const Result&) const = default;
    };

    static Result handle(int key, int selected, int rowCount);
};
