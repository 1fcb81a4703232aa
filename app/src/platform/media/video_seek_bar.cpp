#include "platform/media/video_seek_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kInset = 8;  // room for the knob at both ends
const QColor kPlayed = QColor::fromRgba(0xFFDF095C);
}  // namespace

VideoSeekBar::VideoSeekBar(MediaPlayer* player, QWidget* parent) : QWidget(parent), player_(player) {
    setFixedHeight(20);
    setCursor(Qt::PointingHandCursor);
    if (player) connect(player, &MediaPlayer::position, this, qOverload<>(&QWidget::update));
}

double VideoSeekBar::shownShare() const {
    if (dragging_) return dragShare_;
    if (!player_) return 0;
    const MediaPlayerState& s = player_->state();
    if (s.duration.count() <= 0) return 0;
    return std::clamp(double(s.position.count()) / double(s.duration.count()), 0.0, 1.0);
}

double VideoSeekBar::shareAt(double x) const {
    const double span = std::max(1, width() - 2 * kInset);
    return std::clamp((x - kInset) / span, 0.0, 1.0);
}

void VideoSeekBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double y = height() / 2.0;
    const double left = kInset;
    const double right = std::max<double>(left, width() - kInset);
    const double at = left + (right - left) * shownShare();
    painter.setPen(QPen(QColor(255, 255, 255, 80), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    painter.setPen(QPen(kPlayed, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(left, y), QPointF(at, y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlayed);
    painter.drawEllipse(QPointF(at, y), dragging_ ? 7 : 5, dragging_ ? 7 : 5);
}

void VideoSeekBar::mousePressEvent(QMouseEvent* event) {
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
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragShare_ = shareAt(event->position().x());
    if (player_) {
        const qint64 duration = player_->state().duration.count();
        player_->seek(MediaTime{static_cast<qint64>(duration * dragShare_)});
    }
    update();
}
