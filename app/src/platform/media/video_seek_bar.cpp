/*
 * Draws the player's progress as a share of its duration and turns a press, drag and release into
 * one seek; while dragging, the drawn share follows the pointer instead of the player, and the
 * seek is sent only on release.
 */
#include "platform/media/video_seek_bar.h"

#include "platform/ui/slider_track.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

VideoSeekBar::VideoSeekBar(MediaPlayer* player, QWidget* parent) : QWidget(parent), player_(player) {
    setFixedHeight(20);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Each position report from the player repaints the bar so the drawn share tracks playback.
    if (player) connect(player, &MediaPlayer::position, this, qOverload<>(&QWidget::update));
}

double VideoSeekBar::shownShare() const {
    if (dragging_) return dragShare_;
    if (!player_) return 0;
    const MediaPlayerState& s = player_->state();
    // An unknown or zero duration shows an empty bar instead of dividing by zero.
    if (s.duration.count() <= 0) return 0;
    // Position 30 of duration 120 gives 0.25; a position past the end still draws as 1.0.
    return std::clamp(double(s.position.count()) / double(s.duration.count()), 0.0, 1.0);
}

double VideoSeekBar::shareAt(double x) const {
    return SliderTrack(QRectF(rect()), Qt::Horizontal).shareAt(QPointF(x, height() / 2.0));
}

void VideoSeekBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SliderTrack(QRectF(rect()), Qt::Horizontal).paint(painter, shownShare(), {underMouse(), dragging_, isEnabled()});
}

void VideoSeekBar::mousePressEvent(QMouseEvent* event) {
    // Presses with no player or no known duration never start a drag, so no seek can follow.
    if (event->button() != Qt::LeftButton || !player_ || player_->state().duration.count() <= 0) return;
    dragging_ = true;
    dragShare_ = shareAt(event->position().x());
    update();
}

void VideoSeekBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    dragShare_ = shareAt(event->position().x());
    update();
}

void VideoSeekBar::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left-button release that ends a drag seeks; other releases leave the drag running.
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragShare_ = shareAt(event->position().x());
    if (player_) {
        const qint64 duration = player_->state().duration.count();
        // The target is the duration scaled by the share: share 0.25 of 120000 seeks to 30000, in
        // the duration's units.
        player_->seek(MediaTime{static_cast<qint64>(duration * dragShare_)});
    }
    update();
}
