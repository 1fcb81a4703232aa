#pragma once

#include <QSizeF>

class QWidget;

// Screen units for the players: hundredths of the view's height and width, and the width of
// the video box in the 4:3 mode (1.33 times the view height).
class App {
public:
    // The view is the area the pages fill (the window's content).
    explicit App(const QWidget* context);
    explicit App(QSizeF view) : view_(view) {}

    // One hundredth of the view's height.
    double height() const { return view_.height() / 100.0; }
    // One hundredth of the view's width.
    double width() const { return view_.width() / 100.0; }
    double appHeight() const { return height() * 133.0; }

private:
    QSizeF view_;
};
