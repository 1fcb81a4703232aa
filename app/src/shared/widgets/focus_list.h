#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class KeyListener;
class QKeyEvent;
class QWidget;

// Keyboard selection over a screen's focusable items (the playlist tiles, the settings
// entries, the rows of a list dialog, a detail screen's cast row): one item is selected at a
// time and shows a focused look; the arrow keys, Tab and Enter move and use the selection.
// The screen lays its items out as it likes; the list neither owns nor places them.
//
// Selecting an item (by a key, by the pointer or by select()) marks it at once, runs
// `onSelected` and gives it the keyboard focus `focusDelayMs` later, as the screens' rules
// ask. Selecting -1 clears the mark and takes the focus from the item (to the list's screen,
// so the screen's keys keep working).
//
// The focused look: an item with a bool property "selected" (IconBtn, CheckItem, or a
// screen's own tile) has it set while it is selected and draws the look itself; any other
// item gets a 2-px accent ring around it.
//
// Keys (key-down only: auto-repeats are ignored) pressed anywhere inside `screen`: the list
// listens there and never consumes a key, so the screen's own listener still sees it. Moves
// come from `move` when the screen has rules of its own, else from the grid of `columns`:
// Right and Left one item, Down and Up one row, Tab as Right (Tab then no longer moves Qt's
// focus inside the screen); a move that would leave the items does nothing, and from no
// selection the target counts from -1 (Right and Tab select the first item). Enter (and
// Space, when `spaceActivates`) runs `onActivated` with the focused item, or with the
// selected one while none has the focus.
class FocusList : public QObject {
    Q_OBJECT
public:
    struct Params {
        int columns = 1;
        bool tabMoves = true;
        bool spaceActivates = false;
        // The pointer entering an item selects it; leaving the selected item selects none.
        bool hoverSelects = true;
        bool leaveClears = false;
        int focusDelayMs = 50;
        // A screen's own moves: the index to select for `key` from `from` (-1: none
        // selected); -1 = no move. `from` itself re-selects and focuses the item again.
        std::function<int(int from, int key)> move;
        std::function<void(int index)> onSelected;
        std::function<void(int index)> onActivated;
    };

    // Listens to the keys pressed inside `screen` (and is its child).
    FocusList(QWidget* screen, Params params);

    // The items, in index order; each becomes focusable by click. Replacing them keeps the
    // selected index while it is still in range, else selects none.
    void setItems(const QList<QWidget*>& items);
    int count() const { return items_.size(); }
    QWidget* item(int index) const;
    int indexOf(const QWidget* widget) const;  // the item that is or holds `widget`; -1

    int selectedIndex() const { return selected_; }
    void select(int index);
    // Where the keys start from, without marking or focusing that item: a list dialog that
    // opens on a row while its page keeps the focus (the first Down goes to the row after it,
    // Enter acts on it). The next selection marks as usual.
    void setCurrent(int index);
    // The item that holds the keyboard focus (or holds the focused control); -1.
    int focusedIndex() const;

    // The move the grid of `columns` gives (what happens without `move`).
    static int gridMove(int from, int key, int count, int columns);
    // What a key does; true when it moved or activated. The list's own listener calls it.
    bool handleKey(const QKeyEvent& event);

    QWidget* ring() const { return ring_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showLook();
    void placeRing();

    QWidget* screen_;
    Params params_;
    QList<QPointer<QWidget>> items_;
    int selected_ = -1;
    KeyListener* listener_;
    QPointer<QWidget> ring_;
};
