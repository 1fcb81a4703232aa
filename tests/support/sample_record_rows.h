/*
 * Both delegates get their record for the item's index through RecordList<T>::recordAt and paint
 * inside item.rect. Each passes the item's loaded picture to the base class's drawPicture along
 * with a fallback image from its own SamplePictures. SamplePictures renders an asset once for each
 * distinct set of parameters and then serves it from a hash. markBox and posterBox expose the same
 * geometry paintItem uses, so tests can find those areas on screen.
 */
#pragma once

// Row and tile delegates shaped like the live TV screen's channel rows and the catalogue's
// poster tiles, for the tests and benchmarks of the shared list and grid before those
// screens exist: the same boxes, pictures, texts and marks, so they cost what the real ones
// will cost to paint.

#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_delegate.h"
#include "shared/widgets/record_list_model.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qvtest {

inline const QColor kSampleAccent = QColor::fromRgba(0xE2DF095B);

// Asset pictures at the sizes the rows draw them, made once per size.
class SamplePictures {
public:
    // `fill` under the picture, corners rounded by `radius`.
    const QImage& get(const QString& name, QSize size, qreal ratio, QColor fill = Qt::transparent, qreal radius = 0) const {
        // Every parameter is in the key, so a new pixel ratio, fill or radius renders and stores
        // another image. The cache is never trimmed.
        const QString key = QStringLiteral("%1/%2x%3@%4/%5/%6").arg(name).arg(size.width()).arg(size.height()).arg(ratio).arg(fill.rgba()).arg(radius);
        auto it = images_.find(key);
        if (it == images_.end()) {
            // The buffer is in physical pixels: 25 x 20 at ratio 2 gives 50 x 40, and
            // setDevicePixelRatio lets the painting below use logical coordinates.
            QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            image.setDevicePixelRatio(ratio);
            QPainter p(&image);
            // The clip is set before the fill, so both the fill and the asset get the rounded
            // corners.
            if (radius > 0) {
                QPainterPath clip;
                clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
                p.setRenderHint(QPainter::Antialiasing);
                p.setClipPath(clip);
            }
            p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), fill);
            const QSize natural = AssetImage::naturalSize(name);
            // When the asset has no valid natural size, the image is left as the fill alone.
            if (natural.isValid()) {
                const QRectF target = fitRect(natural, QRectF(QPointF(0, 0), QSizeF(size)), ImageFit::contain);
                // The requested size is at least 1 x 1, so a very small target never asks for an
                // empty pixmap.
                p.drawPixmap(target.toRect(), AssetImage::pixmap(name, target.size().toSize().expandedTo(QSize(1, 1)), QColor(), ratio));
            }
            it = images_.insert(key, image);
        }
        return *it;
    }

private:
    // mutable lets the const get, which the const paintItem calls, fill the cache.
    mutable QHash<QString, QImage> images_;
};

// A channel row: number, logo (25 x 20), catch-up clock, title marquee, favourite or playing mark.
class SampleChannelRow : public RecordDelegate {
public:
    using RecordDelegate::RecordDelegate;
    static constexpr int kExtent = 56;

    // The logo is always requested at 25 x 20, whatever the row's size.
    QSize pictureSize(const QRect&) const override { return QSize(25, 20); }
    ImageFit pictureFit() const override { return ImageFit::fill; }

    void paintItem(QPainter& p, const RecordItem& item) const override {
        const ChannelModelPtr channel = RecordList<ChannelModel>::recordAt(item.index);
        // Nothing is drawn when recordAt gives no channel.
        if (!channel) return;
        p.setRenderHint(QPainter::Antialiasing);
        // markBox repeats this 5/3 inset, so the two must change together.
        const QRect box = item.rect.adjusted(5, 3, -5, -3);
        if (item.hovered || item.highlighted) {
            p.setPen(QPen(QColor(255, 255, 255, 179), 1.5));
            // Insetting by half of the 1.5 px pen keeps the stroke inside box.
            p.drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
        }
        const TextStyle base = AppFonts::textDarkTheme().bodyMedium;
        const TextStyle style = item.selected ? base.withSize(20).withWeight(700).withColor(Qt::white)
                                              : base.withSize(18).withWeight(500).withColor(QColor(255, 255, 255, 153));
        p.setFont(style.font());
        p.setPen(style.color);
        const QString number = QString::number(item.row + 1);
        // The width is rounded up so the text rectangle never clips the last glyph.
        const int numberWidth = qCeil(QFontMetricsF(p.font()).horizontalAdvance(number));
        double x = box.left() + 20;
        p.drawText(QRectF(x, box.top(), numberWidth, box.height()), Qt::AlignVCenter | Qt::AlignLeft, number);
        x += numberWidth + 20;
        // The logo is centred vertically (10 is half its height) and then moved down by 1.
        const QRectF logo(x, box.center().y() - 10 + 1, 25, 20);
        drawPicture(p, logo, item.picture, pictures_.get(QStringLiteral("logo.png"), QSize(25, 20), p.device()->devicePixelRatioF()));
        x = logo.right();
        if (channel->tvArchived) {
            const QRectF clock(x + 10, box.center().y() - 7 + 1, 15, 15);
            p.save();
            p.setPen(QPen(Qt::white, 1.5));
            p.drawEllipse(clock.adjusted(1, 1, -1, -1));
            p.drawLine(clock.center(), clock.center() + QPointF(0, -4));
            p.drawLine(clock.center(), clock.center() + QPointF(3, 0));
            p.restore();
            x = clock.right();
        }
        x += 10;
        // box.right() + 1 is the exclusive right edge, and 10 is the right padding.
        const double right = box.right() + 1 - 10;
        // A selected row shows the 30 px playing mark even when the channel is liked; otherwise a
        // liked channel gets the 25 px dot.
        const double markWidth = item.selected ? 30 : (channel->liked ? 25 : 0);
        // For a 400 px row, right is 385 and a 30 px mark ends the title at 345. The width is
        // clamped at 0 for narrow rows.
        const QRectF title(x, box.top(), qMax(0.0, right - x - (markWidth > 0 ? markWidth + 10 : 0)), box.height());
        // The marquee moves only on selected or hovered rows.
        drawMarquee(p, item, title, channel->title, item.selected || item.hovered);
        if (markWidth > 0) {
            const QRectF mark(right - markWidth, box.center().y() - markWidth / 2 + 1, markWidth, markWidth);
            p.save();
            p.setPen(Qt::NoPen);
            p.setBrush(kSampleAccent);
            // The bars sit at x offsets 0, 11 and 22, each 8 wide, so they fill 30. In a 30 px
            // mark their heights are 18, 24 and 30, with bottoms aligned.
            if (item.selected) {
                // Three bars of a playing mark.
                for (int i = 0; i < 3; ++i)
                    p.drawRoundedRect(QRectF(mark.left() + i * 11, mark.top() + (2 - i) * 6, 8, mark.height() - (2 - i) * 6), 2, 2);
            } else {
                // The inset of 3 makes a 19 px dot inside the 25 px mark.
                p.drawEllipse(mark.adjusted(3, 3, -3, -3));
            }
            p.restore();
        }
    }

    // This matches the selected mark in paintItem: for rect (0,0,400,56), box spans x 5..394 and y
    // 3..52, whose centre y is 27, giving (355,13,30,30).
    static QRect markBox(const QRect& itemRect) {
        const QRect box = itemRect.adjusted(5, 3, -5, -3);
        return QRect(box.right() + 1 - 10 - 30, box.center().y() - 15 + 1, 30, 30);
    }

private:
    SamplePictures pictures_;
};

// A poster tile: the poster (cover fit, rounded), the white frame of the selected tile, the
// movie's progress bar and the rating badge.
class SamplePosterTile : public RecordDelegate {
public:
    // Only movie tiles draw the progress bar.
    explicit SamplePosterTile(ContentsType kind = ContentsType::movie, QObject* parent = nullptr)
        : RecordDelegate(parent), kind_(kind) {}

    // For tile (0,0,200,300), box starts at 5. The selected poster is 186 wide starting at 7, and
    // the unselected one is 176 wide starting at 12.
    static QRect posterBox(const QRect& tile, bool selected) {
        const QRect box = tile.adjusted(5, 5, -5, -5);
        return selected ? box.adjusted(2, 2, -2, -2) : box.adjusted(7, 7, -7, -7);
    }
    // The picture is requested at the unselected poster size whatever the selection.
    QSize pictureSize(const QRect& rect) const override { return posterBox(rect, false).size(); }
    qreal pictureRadius() const override { return 6; }

    void paintItem(QPainter& p, const RecordItem& item) const override {
        const ContentModelPtr content = RecordList<ContentModel>::recordAt(item.index);
        if (!content) return;
        p.setRenderHint(QPainter::Antialiasing);
        const QRect box = item.rect.adjusted(5, 5, -5, -5);
        const QRectF poster = posterBox(item.rect, item.selected);
        const qreal ratio = p.device()->devicePixelRatioF();
        drawPicture(p, poster, item.picture,
                    pictures_.get(QStringLiteral("def_image.png"), poster.size().toSize(), ratio, QColor(0x1d, 0x23, 0x2e), 6));
        if (item.selected) {
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 7, 7);
        }
        if (kind_ == ContentsType::movie && content->progress > 0) {
            // Progress is cut down to tenths: 0.57 fills half the width, and anything below 0.1
            // draws a bar of zero width.
            const int tenths = int(content->progress * 10);
            const QRectF bar(poster.left(), poster.bottom() - 5, poster.width() * tenths / 10.0, 5);
            p.fillRect(bar, Qt::red);
        }
        const QRectF badge(poster.left() + 10, poster.top() + 8, 30, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(33, 150, 243));
        p.drawRoundedRect(badge, 4, 4);
        bool ok = false;
        // A rating that does not parse shows 0.0; "7" shows 7.0.
        const double rating = content->rating.toDouble(&ok);
        p.setPen(Qt::white);
        p.setFont(AppFonts::textDarkTheme().bodySmall.font());
        p.drawText(badge, Qt::AlignCenter, QString::number(ok ? rating : 0.0, 'f', 1));
    }

private:
    ContentsType kind_;
    SamplePictures pictures_;
};

}  // namespace qvtest
