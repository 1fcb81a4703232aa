/*
 * Draws and drives the full-screen toggle of the enclosing video view. A click asks VideoView::of
 * for the view and toggles it, and the paint reads VideoView::isInFullScreenPage to choose between
 * the two icons.
 */
#include "platform/media/video_full_screen_button.h"

#include "platform/media/video_view.h"

#include <QPainter>

VideoFullScreenButton::VideoFullScreenButton(QWidget* parent, int iconSize) : QAbstractButton(parent), iconSize_(iconSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (VideoView* view = VideoView::of(this)) view->toggleFullScreen();
    });
}

void VideoFullScreenButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the icon, to at least 2 pixels: an iconSize of 36 gives 3.
    painter.setPen(QPen(underMouse() ? QColor(255, 255, 255) : QColor(255, 255, 255, 220), std::max(2.0, iconSize_ / 12.0),
                        Qt::SolidLine, Qt::SquareCap));
    // Four corner marks: pointing out to enter, in to leave.
    const bool inPage = VideoView::isInFullScreenPage(this);
    const QRectF box(QPointF(0, 0), QSizeF(iconSize_ * 0.6, iconSize_ * 0.6));
    const QRectF r = QRectF(box).translated(rect().center() - box.center());
    // Each arm is 35% of the box, which is 60% of iconSize: 36 gives a box of 21.6 and arms of
    // about 7.6.
    const double arm = r.width() * 0.35;
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    const QPointF out[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};  // from a corner towards the middle
    for (int i = 0; i < 4; ++i) {
        // In the page each mark moves one arm inward and its strokes point back toward the corner:
        // top-left with an arm of 5 starts at (5,5) and strokes to (0,5) and (5,0).
        const QPointF c = inPage ? corners[i] + out[i] * arm : corners[i];
        const double sx = inPage ? -out[i].x() : out[i].x();
        const double sy = inPage ? -out[i].y() : out[i].y();
        painter.drawLine(c, c + QPointF(sx * arm, 0));
        painter.drawLine(c, c + QPointF(0, sy * arm));
    }
}
