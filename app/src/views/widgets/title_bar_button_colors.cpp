/*
 * Keeps the two colour sets, one for minimise and maximise and one for close, as function-local
 * statics. Each is built once, on first call, from the struct's defaults with only the hover and
 * press fills changed. Callers get a reference to the same object every time.
 */
#include "views/widgets/title_bar_button_colors.h"

const TitleBarButtonColors& TitleBarButtonColors::buttonColors() {
    static const TitleBarButtonColors colors = [] {
        TitleBarButtonColors c;
        c.mouseOver = QColor::fromRgba(0xFF2196F3);
        c.mouseDown = QColor::fromRgba(0xFF448AFF);
        return c;
    }();
    return colors;
}

const TitleBarButtonColors& TitleBarButtonColors::closeButtonColors() {
    static const TitleBarButtonColors colors = [] {
        TitleBarButtonColors c;
        c.mouseOver = QColor::fromRgba(0xFFF44336);
        c.mouseDown = QColor::fromRgba(0xFFFF5252);
        return c;
    }();
    return colors;
}
