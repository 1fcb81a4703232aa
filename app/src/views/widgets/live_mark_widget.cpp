/*
 * Draws the red "Live" badge. The size hint measures the label in the small title style and adds
 * padding on every side plus a gap at the right. The paint event fills a rounded red rectangle
 * over everything except that gap and centres the label in it.
 */
#include "views/widgets/live_mark_widget.h"

#include "shared/theme/app_fonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kPadX = 5;
constexpr int kPadY = 2;
constexpr int kGap = 5;
constexpr double kRadius = 6;
const QString& label() {
    static const QString text = QStringLiteral("Live");
    return text;
}
TextStyle badgeStyle() { return AppFonts::textDarkTheme().titleSmall; }
}  // namespace

// The fixed size policy holds layouts to the measured hint, and pointer events pass through to
// whatever lies under the badge.
LiveMarkWidget::LiveMarkWidget(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize LiveMarkWidget::sizeHint() const {
    const QFontMetrics metrics(badgeStyle().font(label()));
    // Width is the label's advance plus 2 × 5 px of padding plus the 5 px gap; height is the
    // font's line height plus 2 × 2 px.
    return {metrics.horizontalAdvance(label()) + 2 * kPadX + kGap, metrics.height() + 2 * kPadY};
}

// The rightmost kGap (5) px stay empty, so the next widget keeps its distance from the badge.
QRect LiveMarkWidget::badgeRect() const { return QRect(0, 0, width() - kGap, height()); }

void LiveMarkWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kColor));
    painter.drawRoundedRect(badgeRect(), kRadius, kRadius);
    const TextStyle s = badgeStyle();
    painter.setFont(s.font(label()));
    painter.setPen(s.color);
    painter.drawText(badgeRect(), Qt::AlignCenter, label());
}
