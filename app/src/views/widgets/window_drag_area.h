#pragma once

#include <QPoint>
#include <QWidget>

// The part of the title bar that moves the window: dragging with the left button starts the
// system's window move, a double click maximises a restored window or restores a maximised one.
//
// The move starts once the pointer has travelled the platform's drag distance, not on the
// press itself: a window manager that takes the pointer for the move would otherwise swallow
// the second click of a double click.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool armed_ = false;
    QPoint pressAt_;
};
