#pragma once

class QWidget;

// Focus requests that wait for the screen to settle (the usual 50 ms after a selection). The
// request is dropped when the target is destroyed first, and skipped when it is hidden then or
// a page or dialog opened over it meanwhile.
class FocusRequest {
public:
    static void after(QWidget* target, int ms = 50);
    // Whether a delayed request may focus `target` now: it is shown and nothing was opened
    // over it.
    static bool mayFocus(const QWidget* target);
};
