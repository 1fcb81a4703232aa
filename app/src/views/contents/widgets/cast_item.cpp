/*
 * Paints one cast member's tile for a row of CastModel records, taking the member from the shared
 * RecordList by the item's index and the picture's load state from the RecordItem. circleBox and
 * nameBox split the tile into a picture area over its top four fifths, less the gap, and a name
 * area in the lowest fifth. paintItem draws into those boxes and uses nameLines for the wrapped
 * name. The placeholder lives in a mutable member and is rebuilt only when the circle's diameter
 * changes.
 */
#include "views/contents/widgets/cast_item.h"

#include "models/cast_model.h"
#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr const char* kDefaultUser = "assets/images/default_user.png";
constexpr int kDefaultUserWidth = 100;

TextStyle nameStyle(bool large) { return AppFonts::textDarkTheme().bodyMedium.withSize(large ? 15 : 13); }
}  // namespace

CastItem::CastItem(QObject* parent) : RecordDelegate(parent) {}

// Example: a 75×100 tile gives an inner box 65 wide and a picture area 100·4/5 − 10 = 70 high, so
// the diameter is min(65, 70) = 65, centred across and placed 2.5 down in those 70. The max with 0
// keeps the diameter from going negative on a tile too short for the gap.
QRectF CastItem::circleBox(const QRect& itemRect) {
    const QRectF inner = QRectF(itemRect).adjusted(kSideSpace, 0, -kSideSpace, 0);
    const double pictureHeight = inner.height() * 4 / 5 - kNameGap;
    const double diameter = std::max(0.0, std::min(inner.width(), pictureHeight));
    return {inner.center().x() - diameter / 2, inner.top() + (pictureHeight - diameter) / 2, diameter, diameter};
}

QRectF CastItem::nameBox(const QRect& itemRect) {
    const QRectF inner = QRectF(itemRect).adjusted(kSideSpace, 0, -kSideSpace, 0);
    // The name box is the lowest fifth of the full tile height; for a 100-high tile it spans 80 to
    // 100, which leaves the 10-px gap after the 70-px picture area.
    const double height = inner.height() / 5;
    return {inner.left(), inner.bottom() - height, inner.width(), height};
}

QSize CastItem::pictureSize(const QRect& itemRect) const { return circleBox(itemRect).size().toSize(); }

QStringList CastItem::nameLines(const QString& name, double width) const {
    QStringList lines;
    if (name.isEmpty() || width <= 0) return lines;
    const QFont font = nameStyle(large_).font(name);
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The first line is kept as laid out. On the second line the loop takes everything not yet
    // laid out, collapses its whitespace, elides it to the width and stops, so the result never
    // holds more than two lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines.append(QFontMetricsF(font).elidedText(name.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

const QImage& CastItem::placeholder(int diameter) const {
    // Tiles of one row share this image until a different diameter is asked for. The default
    // picture is drawn at most 100 square, centred in a transparent square of the diameter.
    if (placeholder_.isNull() || placeholder_.width() != diameter) {
        // The default user picture, 100 wide (or the circle's width when smaller), contained.
        QImage image(diameter, diameter, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const int side = std::min(diameter, kDefaultUserWidth);
        const QPixmap user = AssetImage::pixmap(QString::fromLatin1(kDefaultUser), QSize(side, side), QColor(), 1.0);
        QPainter p(&image);
        p.drawPixmap((diameter - user.width()) / 2, (diameter - user.height()) / 2, user);
        p.end();
        placeholder_ = image;
    }
    return placeholder_;
}

void CastItem::paintItem(QPainter& p, const RecordItem& item) const {
    const CastModelPtr member = RecordList<CastModel>::recordAt(item.index);
    if (!member) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleBox(item.rect);
    // A zero diameter skips the shadow, picture and ring, but the name is still written.
    if (circle.width() > 0) {
        // A faint shadow under the picture.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(circle.translated(0, 3).adjusted(-1, -1, 1, 1));

        const QImage& stand = placeholder(int(circle.width()));
        RecordPicture picture = item.picture;
        if (picture.state == RecordPicture::State::loaded) {
            QPainterPath clip;
            clip.addEllipse(circle);
            p.save();
            p.setClipPath(clip, Qt::IntersectClip);
            drawPicture(p, circle, picture, stand);
            p.restore();
        } else {
            // Loading, failed or none: the default picture, contained in the circle.
            p.drawImage(circle.topLeft(), stand);
        }
        if (item.selected) {
            p.setPen(QPen(Qt::white, kRing));
            p.setBrush(Qt::NoBrush);
            // Inset by half the pen width, so the 2-px ring lies inside the circle's edge.
            p.drawEllipse(circle.adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0));
        }
    }
    const TextStyle style = nameStyle(large_);
    p.setFont(style.font(member->name));
    p.setPen(style.color);
    const QRectF box = nameBox(item.rect);
    const QStringList lines = nameLines(member->name, box.width());
    const double lineHeight = QFontMetricsF(p.font()).lineSpacing();
    double y = box.top();
    for (const QString& line : lines) {
        p.drawText(QRectF(box.left(), y, box.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}
