/*
 * Paints one programme tile and supplies what the grid needs to know about it. textsOf turns a
 * programme into display strings once: decoded title and description, formatted start and end, and
 * duration. ReplyProgramGrid caches those strings, and paintItem fetches them through the grid by
 * row and never builds them itself. tileHeight adds up the same bands that paintItem draws, so the
 * two must change together: title, 1-px rule and 5-px space, timer row, start line and end line,
 * plus padding and margin on both sides.
 */
#include "views/reply/widgets/reply_program_item.h"

#include "platform/ui/asset_image.h"
#include "repositories/util_repository.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"
#include "views/reply/reply_days.h"
#include "views/reply/widgets/reply_program_grid.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int kTimerGap = 10;
constexpr int kLineSpace = 5;

TextStyle style(double size, QColor color) { return AppFonts::textDarkTheme().bodyMedium.withSize(size).withColor(color); }
TextStyle titleStyle() { return style(ReplyProgramItem::kTitleSize, Qt::white); }
TextStyle durationStyle() { return style(ReplyProgramItem::kDurationSize, Qt::white); }
TextStyle startStyle() { return style(ReplyProgramItem::kTimeSize, QColor(255, 255, 255, 179)); }
TextStyle endStyle() { return style(ReplyProgramItem::kTimeSize, QColor::fromRgba(ReplyProgramItem::kEndColor)); }

// Rounded up to whole pixels, giving the same value in tileHeight and paintItem, so the painted
// bands match the reserved height.
double lineHeight(const TextStyle& s) { return std::ceil(QFontMetricsF(s.font()).height()); }

// The timestamp is a decimal count of seconds since the epoch, with surrounding spaces allowed.
// Text that is not a whole number gives an empty string rather than a wrong time.
QString clockText(const QString& epochSeconds, const TimeFormat& format) {
    bool ok = false;
    const qint64 seconds = epochSeconds.trimmed().toLongLong(&ok);
    return ok ? format.format(QDateTime::fromSecsSinceEpoch(seconds)) : QString();
}

}  // namespace

ReplyProgramItem::Texts ReplyProgramItem::textsOf(const ProgramModel& program, const TimeFormat& format) {
    // A field that does not decode is shown as it came.
    return Texts{UtilRepository::decodeBase64(program.title).value_or(program.title),
                 UtilRepository::decodeBase64(program.description).value_or(program.description),
                 clockText(program.startTimestamp, format), clockText(program.stopTimestamp, format),
                 ReplyDays::durationText(program)};
}

int ReplyProgramItem::tileHeight() {
    const double content = lineHeight(titleStyle()) + 1 + kLineSpace +
                           qMax<double>(kTimerHeight, lineHeight(durationStyle())) + lineHeight(startStyle()) +
                           lineHeight(endStyle());
    // Example: with margin 3 and padding 10, 26 px are added to the rounded content height, 13
    // above and 13 below.
    return int(std::ceil(content)) + 2 * (kPadding + kMargin);
}

void ReplyProgramItem::paintItem(QPainter& p, const RecordItem& item) const {
    // Nothing is painted when the view is not a ReplyProgramGrid, or when the grid has no texts
    // for the row.
    const auto* grid = qobject_cast<const ReplyProgramGrid*>(item.view);
    const Texts* texts = grid ? grid->textsAt(item.row) : nullptr;
    if (!texts) return;
    p.setRenderHint(QPainter::Antialiasing);
    // The tile is inset by the 3-px margin on each side, leaving a gap between neighbouring tiles.
    const QRectF tile = QRectF(item.rect).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The 1-px frame is stroked on the path's centre, so moving it half a pixel inside keeps it
    // wholly within the tile and on whole pixels.
    const QRectF frame = tile.adjusted(0.5, 0.5, -0.5, -0.5);
    if (item.selected) {
        p.setBrush(AppColors::accentGradient(tile));
        p.setPen(QPen(Qt::white, 1));
    } else {
        p.setBrush(QColor(255, 255, 255, 26));
        p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    }
    p.drawRoundedRect(frame, kRadius, kRadius);

    const QRectF inner = tile.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    double y = inner.top();
    const TextStyle title = titleStyle();
    p.setFont(title.font());
    p.setPen(title.color);
    const double titleHeight = lineHeight(title);
    // Only the selected tile's title moves as a marquee. drawMarquee gets the selection flag along
    // with the title's band.
    drawMarquee(p, item, QRectF(inner.left(), y, inner.width(), titleHeight), texts->title, item.selected);
    y += titleHeight;
    // The rule under the title is 1 px tall, matching the + 1 in tileHeight.
    p.fillRect(QRectF(inner.left(), y, inner.width(), 1), QColor(255, 255, 255, 77));
    y += 1 + kLineSpace;

    const TextStyle duration = durationStyle();
    const double rowHeight = qMax<double>(kTimerHeight, lineHeight(duration));
    // The timer picture follows the pixel ratio of the device being painted on, so it stays sharp
    // on high-density screens.
    const qreal ratio = p.device()->devicePixelRatioF();
    const QPixmap timer = AssetImage::pixmap(QString::fromLatin1(kTimerPicture), QSize(kTimerHeight, kTimerHeight), Qt::white, ratio);
    const QSizeF timerSize = timer.deviceIndependentSize();
    p.drawPixmap(QPointF(inner.left(), y + (rowHeight - timerSize.height()) / 2), timer);
    p.setFont(duration.font(texts->duration));
    p.setPen(duration.color);
    const double textLeft = inner.left() + timerSize.width() + kTimerGap;
    // The width is clamped at 0 for tiles narrower than the timer and its gap.
    p.drawText(QRectF(textLeft, y, qMax(0.0, inner.right() - textLeft), rowHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               texts->duration);
    y += rowHeight;

    // Start and end each take one line in their own style, shortened with "…" when wider than the
    // tile's inner width.
    for (const auto& [text, s] : {std::pair{&texts->start, startStyle()}, std::pair{&texts->end, endStyle()}}) {
        p.setFont(s.font(*text));
        p.setPen(s.color);
        const double h = lineHeight(s);
        const QFontMetricsF metrics(p.font());
        p.drawText(QRectF(inner.left(), y, inner.width(), h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   metrics.elidedText(*text, Qt::ElideRight, inner.width()));
        y += h;
    }
}
