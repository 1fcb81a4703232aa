#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <array>

// Rounds the corners of its parent: a layer over the whole parent that paints, outside a
// rounded rectangle of the parent's size, what the parent's ancestors paint there. Whatever
// the parent shows — a video picture included, which the window composes beneath all of its
// plain widgets — then looks rounded over the page behind it.
//
//   new CornerMask(12, previewArea);   // follows the area's size, stays above its children
//
// Only the four corner squares are drawn, from small images taken again when the parent's
// size or place in the window changes; a new video frame costs nothing here. The layer takes
// no input: presses go to what lies beneath it.
class CornerMask : public QWidget {
    Q_OBJECT
public:
    CornerMask(qreal radius, QWidget* parent);

    qreal radius() const { return radius_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What lies behind the corner square at `corner` of the parent, outside the rounding.
    QImage cornerImage(const QRect& corner) const;
    void follow();

    qreal radius_;
    std::array<QImage, 4> corners_;
    QPoint takenAt_;  // the parent's place in its window when the corners were taken
    QSize takenSize_;
    qreal takenRatio_ = 0;
};
