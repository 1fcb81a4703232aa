#include "shared/widgets/category_item.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
std::function<CategoryItem::Catalogue()>& catalogueSource() {
    static std::function<CategoryItem::Catalogue()> source;
    return source;
}

template <typename Item>
int countIn(const QList<std::shared_ptr<Item>>& items, const QString& id, auto&& extraFilter) {
    auto keep = [&](const std::shared_ptr<Item>& item) -> bool {
        if (!item || !extraFilter(*item)) return false;
        if (id == QLatin1String("all")) return true;
        if (id == QLatin1String("recent")) return item->watched;
        if (id == QLatin1String("favorites")) return item->liked;
        if (id == QLatin1String("continue-watching")) {
            if constexpr (requires { item->progress; }) return item->progress > 0;
            return false;
        }
        return item->categoryId == id;
    };
    return int(std::count_if(items.begin(), items.end(), keep));
}

constexpr int kAccentGap = 10;
}  // namespace

void CategoryItem::setCatalogueSource(std::function<Catalogue()> source) { catalogueSource() = std::move(source); }

CategoryItem::Catalogue CategoryItem::currentCatalogue() { return catalogueSource() ? catalogueSource()() : Catalogue(); }

QString CategoryItem::labelOf(const CategoryModel& category) {
    if (category.id == QLatin1String("all")) return loc().all();
    if (category.id == QLatin1String("recent")) return loc().recently_viewed();
    if (category.id == QLatin1String("continue-watching")) return loc().resume_to_watch();
    if (category.id == QLatin1String("favorites")) return loc().favorite();
    return category.title;
}

int CategoryItem::countItems(const CategoryModel& category, ContentsType kind, bool isReply, const Catalogue& catalogue) {
    const auto any = [](const auto&) { return true; };
    switch (kind) {
    case ContentsType::movie: return countIn(catalogue.movies, category.id, any);
    case ContentsType::series: return countIn(catalogue.series, category.id, any);
    case ContentsType::channel:
        if (isReply) return countIn(catalogue.channels, category.id, [](const ChannelModel& c) { return c.tvArchived; });
        return countIn(catalogue.channels, category.id, any);
    default: return 0;
    }
}

CategoryItem::CategoryItem(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kRowHeight + 6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    label_ = new MarqueeText(QString(), this);
    count_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodyMedium, Qt::AlignRight | Qt::AlignVCenter, this);
    for (QWidget* w : {static_cast<QWidget*>(label_), static_cast<QWidget*>(count_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    // 5-px margins around the row, 20-px padding inside it, and room for the accent bar.
    const int right = 5 + 20 + (params_.isSelected ? kAccentGap + 5 : 0);
    layout->setContentsMargins(5 + 20, 3, right, 3);
    layout->setSpacing(0);
    layout->addWidget(label_, 1, Qt::AlignVCenter);
    layout->addSpacing(20);
    layout->addWidget(count_, 0, Qt::AlignVCenter);
    refresh();
    restyle();
}

QString CategoryItem::label() const { return label_->text(); }
QString CategoryItem::countText() const { return count_->text(); }
bool CategoryItem::isMarqueeOn() const { return label_->scrollingEnabled(); }

QRect CategoryItem::accentBar() const {
    if (!params_.isSelected) return {};
    const QRect r = row();
    return QRect(r.right() + 1 - 20 - 5, r.center().y() - 15 + 1, 5, 30);
}

void CategoryItem::refresh() {
    if (!params_.category) return;
    label_->setText(labelOf(*params_.category));
    count_->setText(QString::number(countItems(*params_.category, params_.contentType, params_.isReply, currentCatalogue())));
}

void CategoryItem::restyle() {
    const TextStyle base = AppFonts::textDarkTheme().bodyMedium.withSize(18);
    const TextStyle style = params_.isSelected ? base.withColor(Qt::white).withWeight(AppFonts::fontWeightBold)
                                               : base.withColor(QColor(255, 255, 255, 153)).withWeight(AppFonts::fontWeightMedium);
    label_->setFont(style.font());
    label_->setColor(style.color);
    label_->setScrollingEnabled(params_.isSelected || hovered_);
    count_->setStyle(style);
    update();
}

void CategoryItem::select() {
    if (!params_.category) return;
    auto onSelect = params_.onSelect;
    if (UtilRepository::isAdult(params_.category->title)) {
        getIt().get<UtilRepository>().showLockAlert(this, std::move(onSelect));
        return;
    }
    if (onSelect) onSelect();
}

void CategoryItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (params_.isFocused || hovered_) {
        p.setPen(QPen(QColor(255, 255, 255, 179), 1.5));
        p.drawRoundedRect(QRectF(row()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    }
    if (params_.isSelected) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(accentBar()), 5, 5);
        p.fillPath(bar, QColor::fromRgba(0xE2DF095B));
    }
}

void CategoryItem::enterEvent(QEnterEvent*) {
    hovered_ = true;
    restyle();
}

void CategoryItem::leaveEvent(QEvent*) {
    hovered_ = false;
    restyle();
}

void CategoryItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    select();
}
