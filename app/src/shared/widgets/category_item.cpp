/*
 * Paints one category row of a record list and decides what opening a category does. paintItem
 * reads the category at the row, then draws, from right to left, the optional frame, the accent
 * bar of the selected row, the count and the label as a marquee in the space left over. Counts
 * come from a single process-wide source function read at paint time, shared by every delegate, so
 * a repaint is enough to show new numbers. Opening goes through select(), which defers the
 * callback behind the PIN prompt for adult-looking titles.
 */
#include "shared/widgets/category_item.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// A function-local static holds the one count source that every CategoryItem reads, set through
// setCountSource.
std::function<CatalogueCounts()>& countSource() {
    static std::function<CatalogueCounts()> source;
    return source;
}

constexpr int kPadding = 20;
constexpr int kGap = 20;
constexpr int kAccentGap = 10;
constexpr int kAccentWidth = 5;
constexpr int kAccentHeight = 30;
const QRgb kAccent = 0xE2DF095B;

// Selected rows use white bold text. Other rows use semi-transparent white at medium weight. Both
// are 18 px.
TextStyle rowStyle(bool selected) {
    const TextStyle base = AppFonts::textDarkTheme().bodyMedium.withSize(18);
    return selected ? base.withColor(Qt::white).withWeight(AppFonts::fontWeightBold)
                    : base.withColor(QColor(255, 255, 255, 153)).withWeight(AppFonts::fontWeightMedium);
}

}  // namespace

void CategoryItem::setCountSource(std::function<CatalogueCounts()> source) { countSource() = std::move(source); }

CatalogueCounts CategoryItem::currentCounts() { return countSource() ? countSource()() : CatalogueCounts(); }

CategoryItem::CategoryItem(ContentsType kind, bool isReply, QObject* parent)
    : RecordDelegate(parent), kind_(kind), isReply_(isReply) {}

// The fixed categories are recognised by id, so their labels follow the current language whatever
// title they carry.
QString CategoryItem::labelOf(const CategoryModel& category) {
    if (category.id == QLatin1String("all")) return loc().all();
    if (category.id == QLatin1String("recent")) return loc().recently_viewed();
    if (category.id == QLatin1String("continue-watching")) return loc().resume_to_watch();
    if (category.id == QLatin1String("favorites")) return loc().favorite();
    return category.title;
}

QString CategoryItem::countText(const CategoryModel& category) const {
    return QString::number(currentCounts().count(category.id, kind_, isReply_));
}

bool CategoryItem::asksPin(const CategoryModel& category) { return UtilRepository::isAdult(category.title); }

PageHandle CategoryItem::select(QWidget* context, const CategoryModel& category, std::function<void()> onSelect) {
    // In the PIN case, the callback is handed to the lock prompt, and the prompt's handle is
    // returned so the caller can close it. Otherwise it runs at once and an empty handle is
    // returned.
    if (asksPin(category)) return getIt().get<UtilRepository>().showLockAlert(context, std::move(onSelect));
    if (onSelect) onSelect();
    return {};
}

QRect CategoryItem::accentBar(const QRect& itemRect, bool selected) {
    if (!selected) return {};
    const QRect box = rowBox(itemRect);
    // The bar sits kPadding inside the box's right edge and is centred vertically. For example,
    // itemRect (0,0,300,56) gives the box (5,3,290,50), with right edge 294 and centre y 27, so
    // the bar is at x 270, y 13, 5 by 30.
    return QRect(box.right() + 1 - kPadding - kAccentWidth, box.center().y() - kAccentHeight / 2 + 1, kAccentWidth, kAccentHeight);
}

void CategoryItem::paintItem(QPainter& p, const RecordItem& item) const {
    const CategoryModelPtr category = RecordList<CategoryModel>::recordAt(item.index);
    // A row whose record is gone paints nothing.
    if (!category) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = rowBox(item.rect);
    if (isFramed(item)) {
        p.setPen(QPen(QColor(255, 255, 255, 179), 1.5));
        p.setBrush(Qt::NoBrush);
        // The 0.75 inset keeps the whole 1.5-px pen stroke inside the box.
        p.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
    // right is the edge the count is right-aligned to. It moves left past the accent bar and its
    // gap when the row is selected.
    int right = box.right() + 1 - kPadding;
    if (item.selected) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(accentBar(item.rect, true)), 5, 5);
        p.fillPath(bar, QColor::fromRgba(kAccent));
        right -= kAccentWidth + kAccentGap;
    }
    const TextStyle style = rowStyle(item.selected);
    p.setFont(style.font());
    p.setPen(style.color);
    const QString count = countText(*category);
    // The width is rounded up, so the count's box never clips its last glyph.
    const int countWidth = qCeil(QFontMetricsF(p.font()).horizontalAdvance(count));
    const QRectF countBox(right - countWidth, box.top(), countWidth, box.height());
    p.drawText(countBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
    // The label fills from the left padding to kGap before the count. The width is floored at 0,
    // so a very wide count never yields a negative box.
    const QRectF labelBox(box.left() + kPadding, box.top(), qMax(0.0, countBox.left() - kGap - box.left() - kPadding), box.height());
    drawMarquee(p, item, labelBox, labelOf(*category), isMarqueeOn(item));
}
