/*
 * Paints the tiles of the player's episode strip from the model's roles: a picture cropped into a
 * rounded border, with the title under it. The title runs in a loop while its tile is marked or
 * hovered and the text is too wide. Pictures come from the loader's cache; a missing one is
 * requested once per address, and its arrival repaints the view's viewport. The running title is
 * driven by a clock started with the delegate and read on each paint.
 */
#include "views/contents/widgets/player_episod_item.h"

#include "models/episod_model.h"
#include "platform/net/image_loader.h"
#include "platform/ui/asset_image.h"
#include "platform/ui/image_fit.h"
#include "shared/theme/app_fonts.h"
#include "views/contents/widgets/episod_strip_model.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

PlayerEpisodItem::PlayerEpisodItem(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) { clock_.start(); }

QFont PlayerEpisodItem::titleFont() const { return AppFonts::textDarkTheme().titleMedium.withWeight(AppFonts::fontWeightBold).font(); }

QFont PlayerEpisodItem::titleFont(const QString& title) const { return fontForText(titleFont(), title); }

QString PlayerEpisodItem::shownTitle(const QString& title, const QRect& tile) const {
    return QFontMetrics(titleFont(title)).elidedText(title, Qt::ElideRight, titleRect(tile).width());
}

QRect PlayerEpisodItem::titleRect(const QRect& tile) const {
    const int h = QFontMetrics(titleFont()).height();
    // Anchored to the tile's bottom; QRect's bottom is the last pixel row, hence the +1.
    return QRect(tile.x(), tile.bottom() + 1 - h, tile.width() - kRightSpace, h);
}

QRect PlayerEpisodItem::pictureRect(const QRect& tile) const {
    const QRect title = titleRect(tile);
    // The picture fills what is left above the title and its gap.
    return QRect(tile.x(), tile.y(), tile.width() - kRightSpace, title.y() - kTitleGap - tile.y());
}

QSize PlayerEpisodItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {tileWidth(), tileHeight_};
}

bool PlayerEpisodItem::titleScrolls(const QString& title) const {
    return QFontMetrics(titleFont(title)).horizontalAdvance(title) > tileWidth() - kRightSpace;
}

double PlayerEpisodItem::titleOffset(const QString& title) const {
    const int cycle = QFontMetrics(titleFont(title)).horizontalAdvance(title) + kTitleGapAfter;
    if (cycle <= 0) return 0;
    // The offset loops over one text plus its gap: with a 240-px cycle, 300 px travelled gives 60.
    const double travelled = clock_.elapsed() / 1000.0 * kTitleVelocity;
    return std::fmod(travelled, double(cycle));
}

QImage PlayerEpisodItem::picture(const QString& url) const {
    if (url.isEmpty()) return {};
    const QImage ready = ImageLoader::instance().cached(url);
    // A cached image, an address already asked for, or a view that is gone returns without a new
    // request; the set makes each address be requested at most once.
    if (!ready.isNull() || requested_.contains(url) || !view_) return ready;
    requested_.insert(url);
    QPointer<QAbstractItemView> view = view_;
    ImageLoader::instance().load(url, view_, [view](const QImage&) {
        // The callback ignores the image, and the next paint asks the cache again. The guarded
        // pointer keeps a destroyed view from being touched.
        if (view) view->viewport()->update();
    });
    return {};
}

void PlayerEpisodItem::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* episod = static_cast<const EpisodModel*>(index.data(EpisodStripModel::EpisodRole).value<const void*>());
    if (!episod) return;
    const bool selected = index.data(EpisodStripModel::SelectedRole).toBool();
    const bool hovered = index.data(EpisodStripModel::HoveredRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // The half-border inset keeps the stroke inside the picture rectangle.
    const QRectF box = QRectF(pictureRect(option.rect)).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0);
    QPainterPath clip;
    clip.addRoundedRect(box, kRadius, kRadius);
    const QImage image = picture(episod->icon);
    painter->save();
    painter->setClipPath(clip);
    if (!image.isNull()) {
        painter->drawImage(fitRect(image.size(), box, ImageFit::cover), image);
    } else {
        // The default picture while loading and when there is none.
        painter->fillRect(box, QColor(0x2A, 0x2A, 0x30));
        const QPixmap placeholder = AssetImage::pixmap(QStringLiteral("def_image.png"), box.size().toSize());
        if (!placeholder.isNull())
            painter->drawPixmap(fitRect(placeholder.deviceIndependentSize(), box, ImageFit::contain), placeholder,
                                QRectF(placeholder.rect()));
    }
    painter->restore();
    // Hover takes precedence over the mark.
    const QColor border = hovered ? QColor::fromRgba(kHoverColor) : selected ? QColor(Qt::white) : QColor::fromRgba(kIdleColor);
    painter->setPen(QPen(border, kBorder));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(box, kRadius, kRadius);

    const QRect title = titleRect(option.rect);
    painter->setFont(titleFont(episod->title));
    painter->setPen(Qt::white);
    // Clipped so the scrolling copies never leave the title's box.
    painter->setClipRect(title, Qt::IntersectClip);
    if ((selected || hovered) && titleScrolls(episod->title)) {
        const double offset = titleOffset(episod->title);
        const int width = painter->fontMetrics().horizontalAdvance(episod->title);
        // Copies follow each other one text width plus the gap apart until past the right edge, so
        // the text reads as one endless band.
        for (double x = title.x() - offset; x < title.right(); x += width + kTitleGapAfter)
            painter->drawText(QRectF(x, title.y(), width + 1, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              episod->title);
    } else {
        painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle(episod->title, option.rect));
    }
    painter->restore();
}
