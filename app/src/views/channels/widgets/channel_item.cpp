/*
 * Paints the channel rows of a list and decides whether opening a channel needs the parental PIN.
 * paintItem lays each row out left to right with one running x: the number column, the logo or
 * placeholder, the optional archive clock, then the title, which stops before the end mark.
 * markBox places that end mark and is shared with the screens' checks. select runs the asksPin
 * rule, then either hands its callback to the PIN prompt or calls it at once. The number column's
 * width is worked out again on every paint from the model's row count.
 */
#include "views/channels/widgets/channel_item.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/asset_image.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Pixel offsets inside rowBox; without an end mark the title ends kRightPadding before the row's
// right edge.
constexpr int kLeftPadding = 20;
constexpr int kRightPadding = 10;
constexpr int kNumberGap = 20;
constexpr int kGap = 10;
constexpr int kClockSize = 15;
constexpr int kFavoriteHeight = 25;
constexpr int kStreamingHeight = 30;

TextStyle rowStyle(bool selected) {
    const TextStyle base = AppFonts::textDarkTheme().bodyMedium;
    return selected ? base.withSize(20).withWeight(AppFonts::fontWeightBold).withColor(Qt::white)
                    : base.withSize(18).withWeight(AppFonts::fontWeightMedium).withColor(QColor(255, 255, 255, 153));
}

// Width of the number column: the widest number the list can show, in the larger of the two
// row styles, so that every logo starts at one left edge, for rows 1 and 100 alike and for the
// selected row's larger number.
double numberColumnWidth(int rowCount) {
    // Counts the digits of rowCount: for 100, n goes 100 then 10 then 1, so digits is 3; for 9 it
    // stays 1. The width is the widest digit advance in either style times digits, rounded up.
    int digits = 1;
    for (int n = rowCount; n >= 10; n /= 10) ++digits;
    double widest = 0;
    for (const bool selected : {false, true}) {
        const QFontMetricsF metrics(rowStyle(selected).font());
        for (char digit = '0'; digit <= '9'; ++digit) widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    }
    return std::ceil(widest * digits);
}

// Returns the first category whose id matches, skipping null entries; null when there is none,
// including an empty catalogue.
const CategoryModel* categoryOf(const ChannelModel& channel, const QList<CategoryModelPtr>& catalogue) {
    for (const CategoryModelPtr& category : catalogue)
        if (category && category->id == channel.categoryId) return category.get();
    return nullptr;
}

// An outlined clock face with its two hands.
void drawClock(QPainter& p, const QRectF& box) {
    // save and restore keep this pen and brush from leaking into the rest of the row's painting.
    p.save();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // The face is inset by 1 px so the 1.5-px pen stays inside the box; one hand points up over
    // 30% of the height, the other right over 22% of the width.
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    const QPointF centre = box.center();
    p.drawLine(centre, centre + QPointF(0, -box.height() * 0.3));
    p.drawLine(centre, centre + QPointF(box.width() * 0.22, 0));
    p.restore();
}

}  // namespace

bool ChannelItem::asksPin(const ChannelModel& channel, const CategoryModel* shownCategory,
                          const QList<CategoryModelPtr>& catalogue) {
    // Inside an adult category its PIN was asked when it was opened.
    if (shownCategory && UtilRepository::isAdult(shownCategory->title)) return false;
    // Either an adult own category or an adult channel title is enough to ask the PIN.
    const CategoryModel* own = categoryOf(channel, catalogue);
    return (own && UtilRepository::isAdult(own->title)) || UtilRepository::isAdult(channel.title);
}

PageHandle ChannelItem::select(QWidget* context, const ChannelModel& channel, const CategoryModel* shownCategory,
                               const QList<CategoryModelPtr>& catalogue, std::function<void()> onSelect) {
    // The prompt receives onSelect and its handle is returned; without a PIN, onSelect runs at
    // once if set and an empty handle is returned.
    if (asksPin(channel, shownCategory, catalogue)) return getIt().get<UtilRepository>().showLockAlert(context, std::move(onSelect));
    if (onSelect) onSelect();
    return {};
}

bool ChannelItem::showsArchiveMark(const ChannelModel& channel) { return globals().visibleArchiveIcon && channel.tvArchived; }

QRect ChannelItem::markBox(const QRect& itemRect, const ChannelModel& channel, bool selected) {
    const QRect box = rowBox(itemRect);
    // box.right() + 1 is the exclusive right edge; for an itemRect at x 0 and 400 wide, box spans
    // 5 to 394, right is 385 and a favourite mark starts at 360.
    const int right = box.right() + 1 - kRightPadding;
    // The selected row always shows the streaming mark, even for a liked channel.
    if (selected) return QRect(right - kStreamingHeight, box.center().y() - kStreamingHeight / 2 + 1, kStreamingHeight, kStreamingHeight);
    if (channel.liked) return QRect(right - kFavoriteHeight, box.center().y() - kFavoriteHeight / 2 + 1, kFavoriteHeight, kFavoriteHeight);
    return {};
}

void ChannelItem::paintItem(QPainter& p, const RecordItem& item) const {
    const ChannelModelPtr channel = RecordList<ChannelModel>::recordAt(item.index);
    // A row without a record paints nothing.
    if (!channel) return;
    p.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = p.device()->devicePixelRatioF();
    const QRect box = rowBox(item.rect);
    // The outline is inset by half the pen width so the stroke stays inside the row box.
    if (item.hovered || item.highlighted) {
        p.setPen(QPen(QColor(255, 255, 255, 179), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }

    const TextStyle style = rowStyle(item.selected);
    p.setFont(style.font());
    p.setPen(style.color);
    const QString number = QString::number(item.row + 1);
    // The model's row count gives every row one column width; without a model it falls back to
    // this row's number.
    const double numberWidth = numberColumnWidth(item.index.model() ? item.index.model()->rowCount() : item.row + 1);
    double x = box.left() + kLeftPadding;
    p.drawText(QRectF(x, box.top(), numberWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, number);
    x += numberWidth + kNumberGap;

    const QRectF logo(x, box.center().y() - kLogoSize.height() / 2.0 + 1, kLogoSize.width(), kLogoSize.height());
    if (item.picture.state == RecordPicture::State::loaded) {
        drawPicture(p, logo, item.picture, QImage());
    } else {
        // While loading, on failure and without an address: the placeholder logo.
        const QPixmap placeholder = AssetImage::pixmap(QString::fromLatin1(kPlaceholderLogo), kLogoSize, QColor(), ratio);
        // The pixmap's size divided by its device pixel ratio is its logical size, which is then
        // centred in the logo box.
        const QSizeF size = QSizeF(placeholder.size()) / placeholder.devicePixelRatio();
        p.drawPixmap(QRectF(logo.center() - QPointF(size.width(), size.height()) / 2, size), placeholder, placeholder.rect());
    }
    x = logo.right();
    if (showsArchiveMark(*channel)) {
        const QRectF clock(x + kGap, box.center().y() - kClockSize / 2.0 + 1, kClockSize, kClockSize);
        drawClock(p, clock);
        x = clock.right();
    }
    x += kGap;

    const QRect mark = markBox(item.rect, *channel, item.selected);
    // The title ends kGap before the mark, or at the right padding; its width is clamped to 0 on
    // rows too narrow to hold it.
    const double titleRight = mark.isEmpty() ? box.right() + 1 - kRightPadding : mark.left() - kGap;
    p.setPen(style.color);
    drawMarquee(p, item, QRectF(x, box.top(), qMax(0.0, titleRight - x), box.height()), channel->title,
                item.selected || item.hovered);
    if (!mark.isEmpty()) {
        const QString picture = QString::fromLatin1(item.selected ? kStreamingPicture : kFavoritePicture);
        // The mark picture is drawn at the mark's size, tinted with kMarkColor.
        const QPixmap pixmap = AssetImage::pixmap(picture, mark.size(), QColor::fromRgba(kMarkColor), ratio);
        p.drawPixmap(mark, pixmap);
    }
}
