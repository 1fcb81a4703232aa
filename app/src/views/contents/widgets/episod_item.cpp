/*
 * Paints each episode tile from one geometry. The tile's height minus a fixed text block gives the
 * picture box; the frame and progress bar sit inside that box, and the chip, title and overview
 * follow below it. pictureBox, progressBar and textBlockHeight are static, so the grid can size
 * tiles with the same numbers paintItem uses. The series' picture and the season index are set on
 * the delegate and shared by all tiles.
 */
#include "views/contents/widgets/episod_item.h"

#include "models/episod_model.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/record_list_model.h"
#include "views/contents/series_detail_rules.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr double kChipHeight = 24;
constexpr double kChipPadding = 10;
constexpr double kLineGap = 4;
const QColor kFaint(255, 255, 255, 61);  // white at 24 %
const QColor kProgressRed(0xE5, 0x09, 0x14);

TextStyle chipStyle() { return AppFonts::textDarkTheme().bodyMedium.withSize(14).withColor(Qt::white); }
TextStyle titleStyle() { return AppFonts::textDarkTheme().bodyLarge.withSize(16).withWeight(AppFonts::fontWeightMedium); }
TextStyle overviewStyle() { return AppFonts::textDarkTheme().bodyMedium.withSize(14).withColor(QColor(255, 255, 255, 153)); }

double lineHeight(const TextStyle& style) { return QFontMetricsF(style.font()).lineSpacing(); }

// Up to `maxLines` lines of `text` in `width`, the last one cut with "…".
QStringList wrapped(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // On the last allowed line, the rest of the text from that point, with whitespace
        // collapsed, is elided to fit, so at most maxLines lines come out. With maxLines 1, the
        // first line is already the elided one.
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        // trimmed drops the space left at the break.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}
}  // namespace

EpisodItem::EpisodItem(QObject* parent) : RecordDelegate(parent) {}

double EpisodItem::textBlockHeight() {
    // The sum of everything under the picture. With line spacings of, say, 20 for the title and 18
    // for the overview, it is 10 + 24 + 4 + 20 + 4 + 36 = 98.
    return kTextGap + kChipHeight + kLineGap + lineHeight(titleStyle()) + kLineGap + 2 * lineHeight(overviewStyle());
}

QRectF EpisodItem::pictureBox(const QRect& itemRect) {
    const QRectF tile(itemRect);
    // A 400-high tile with that 98-high block gives a 302-high picture box; a tile shorter than
    // the block gives height 0.
    return {tile.left(), tile.top(), tile.width(), std::max(0.0, tile.height() - textBlockHeight())};
}

QRectF EpisodItem::progressBar(const QRect& itemRect, double progress) {
    const QRectF picture = pictureBox(itemRect).adjusted(kFrame, kFrame, -kFrame, -kFrame);
    // Capped at the picture's width so the bar never runs past the frame; a width of zero or less
    // gives an empty rectangle, which paintItem skips.
    const double width = std::min(SeriesDetailRules::progressWidth(progress), picture.width());
    if (width <= 0) return {};
    return {picture.left(), picture.bottom() - kProgressHeight, width, double(kProgressHeight)};
}

QSize EpisodItem::pictureSize(const QRect& itemRect) const {
    return pictureBox(itemRect).adjusted(kFrame, kFrame, -kFrame, -kFrame).size().toSize();
}

void EpisodItem::paintItem(QPainter& p, const RecordItem& item) const {
    const EpisodModelPtr episod = RecordList<EpisodModel>::recordAt(item.index);
    // A row with no record draws nothing.
    if (!episod) return;
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = pictureBox(item.rect);
    const QRectF picture = frame.adjusted(kFrame, kFrame, -kFrame, -kFrame);

    if (item.picture.state == RecordPicture::State::loaded) {
        drawPicture(p, picture, item.picture, QImage());
    } else if (!seriesPicture_.isNull()) {
        // The series' picture, 250 wide (or the box's width), covering its height.
        p.save();
        QPainterPath clip;
        // The inner radius is smaller by the frame width, so the picture follows the stroke's
        // inner edge.
        clip.addRoundedRect(picture, kRadius - kFrame, kRadius - kFrame);
        p.setClipPath(clip, Qt::IntersectClip);
        const double width = std::min(kSeriesPictureWidth, picture.width());
        const QRectF box(picture.center().x() - width / 2, picture.top(), width, picture.height());
        // The two clips intersect: the picture stays inside the rounded corners and within a
        // centred strip at most 250 wide.
        p.setClipRect(box, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(fitRect(QSizeF(seriesPicture_.size()), box, ImageFit::cover), seriesPicture_);
        p.restore();
    }
    p.setPen(QPen(item.selected || item.hovered ? QColor(Qt::white) : kFaint, kFrame));
    p.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so insetting by half the pen keeps the full 2 px inside
    // the box. It is drawn after the picture so it covers the picture's edge.
    p.drawRoundedRect(frame.adjusted(kFrame / 2.0, kFrame / 2.0, -kFrame / 2.0, -kFrame / 2.0), kRadius, kRadius);
    if (const QRectF bar = progressBar(item.rect, episod->progress); !bar.isEmpty()) p.fillRect(bar, kProgressRed);

    // The label chip, a "." and the minutes.
    double y = frame.bottom() + kTextGap;
    const TextStyle chip = chipStyle();
    p.setFont(chip.font());
    const QString label = SeriesDetailRules::episodLabel(seasonIndex_, item.row);
    // The chip's width is the label's advance plus padding on both sides.
    const double chipWidth = QFontMetricsF(p.font()).horizontalAdvance(label) + 2 * kChipPadding;
    const QRectF chipBox(frame.left(), y, chipWidth, kChipHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 51));
    p.drawRoundedRect(chipBox, kChipHeight / 2, kChipHeight / 2);
    p.setPen(chip.color);
    p.drawText(chipBox, Qt::AlignCenter | Qt::TextSingleLine, label);
    const QString minutes = QStringLiteral(" . ") + SeriesDetailRules::minutes(episod->duration);
    // The minutes take what is left of the tile to the right of the chip, never a negative width.
    p.drawText(QRectF(chipBox.right(), y, std::max(0.0, frame.right() - chipBox.right()), kChipHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, minutes);
    y += kChipHeight + kLineGap;

    const TextStyle title = titleStyle();
    p.setFont(title.font(episod->title));
    p.setPen(title.color);
    const double titleHeight = lineHeight(title);
    p.drawText(QRectF(frame.left(), y, frame.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(episod->title, Qt::ElideRight, frame.width()));
    y += titleHeight + kLineGap;

    const TextStyle overview = overviewStyle();
    p.setFont(overview.font(episod->overview));
    p.setPen(overview.color);
    const double overviewHeight = lineHeight(overview);
    for (const QString& line : wrapped(episod->overview, p.font(), frame.width(), 2)) {
        p.drawText(QRectF(frame.left(), y, frame.width(), overviewHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   line);
        y += overviewHeight;
    }
}
