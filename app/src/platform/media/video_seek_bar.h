#pragma once

#include "platform/media/media_player.h"

#include <QPointer>
#include <QWidget>

// A seek bar for a video view's overlay: the played share of the media, dragged or clicked to
// seek. A media without a known duration cannot be sought from here.
class VideoSeekBar : public QWidget {
    Q_OBJECT
public:
    explicit VideoSeekBar(MediaPlayer* player, QWidget* parent = nullptr);

    // The share shown now: the drag position while dragging, else the player's.
    double shownShare() const;
    bool isDragging() const { return dragging_; }

    QSize sizeHint() const override { return {200, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double shareAt(double x) const;

    QPointer<MediaPlayer> player_;
    bool dragging_ = false;
    double dragShare_ = 0;
};
