/*
 * Turns left-button input on the bar into window actions. A press arms a drag and records the
 * global position, and a move that travels at least the start-drag distance disarms it and calls
 * MainWindow::startDrag once. A release disarms it. A double click disarms it and toggles
 * maximised.
 */
#include "views/widgets/window_drag_area.h"

#include "platform/host/window_frame.h"

#include <QApplication>
#include <QMouseEvent>

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar.dragArea"));
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    armed_ = true;
    pressAt_ = event->globalPosition().toPoint();
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!armed_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // The distance is the Manhattan length. If the drag distance is 10, a move of (4, 5) gives 9
    // and waits, while (6, 5) gives 11 and starts the move.
    if ((event->globalPosition().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    armed_ = false;
    MainWindow::startDrag();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    armed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Disarming here stops a small movement after the double click from also starting a move.
    armed_ = false;
    MainWindow::toggleMaximized();
    event->accept();
}
