/*
 * Draws the rating badge either as a widget or onto any painter. paintEvent hands the stored
 * values to the static paintRow at origin (0,0), so the widget and the painted tile rows share one
 * drawing path and the badge rect from badgeAt. With the rating hidden, the widget reports a zero
 * size hint and an empty badge.
 */
#include "shared/widgets/liked_watchd_widget.h"

#include "shared/theme/app_fonts.h"
#include "shared/utils/rating_text.h"

#include <QPainter>
#include <QPainterPath>


LikedWatchdWidget::LikedWatchdWidget(bool isLiked, const QString& ratingText, int leftMargin, bool showRating,
                                     QWidget* parent)
    : QWidget(parent), isLiked_(isLiked), ratingText_(ratingText), leftMargin_(leftMargin), showRating_(showRating) {
    setAttribute(Qt::WA_NoSystemBackground);
    // The badge ignores the pointer, so clicks reach the tile beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString LikedWatchdWidget::ratingLabel(const QString& ratingText) { return RatingText::label(ratingText); }

QRect LikedWatchdWidget::badge() const { return showRating_ ? QRect(leftMargin_, 8, 30, 20) : QRect(); }

QSize LikedWatchdWidget::sizeHint() const { return showRating_ ? QSize(leftMargin_ + 30, 28) : QSize(0, 0); }

void LikedWatchdWidget::paintRow(QPainter& p, const QPointF& origin, const QString& ratingText, int leftMargin,
                                 bool showRating) {
    // A hidden rating draws nothing and leaves the painter untouched.
    if (!showRating) return;
    // save and restore keep the caller's render hints, pen and font intact for the rest of its
    // tile.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = badgeAt(origin, leftMargin);
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    p.fillPath(path, QColor::fromRgba(0xFF2196F3));
    p.setPen(Qt::white);
    p.setFont(AppFonts::textDarkTheme().bodySmall.font());
    p.drawText(box, Qt::AlignCenter, ratingLabel(ratingText));
    p.restore();
}

void LikedWatchdWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRow(p, QPointF(0, 0), ratingText_, leftMargin_, showRating_);
}
