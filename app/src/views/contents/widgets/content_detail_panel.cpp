/*
 * Paints a content's detail texts in three bands. The first is a 30-high first row: year, duration
 * and language count as plain text, then codec and rating as outlined chips. Below it, from y 44,
 * comes the plot, wrapped to at most plotLines() lines with the last cut by an ellipsis. The genre
 * line is pinned to the bottom. setTexts and setLargeLayout repaint only on a real change; the
 * large layout switches both the fixed height and the plot's font size from the Look. firstLine
 * and plotAsShown report the parts and lines that paintEvent draws.
 */
#include "views/contents/widgets/content_detail_panel.h"

#include "platform/ui/asset_image.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/liked_watchd_widget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

constexpr double kLineHeight = 30;
constexpr double kPictureHeight = 20;
constexpr double kPlotTop = 44;
const QString kTimerPicture = QStringLiteral("assets/images/timmer.png");
const QString kGenrePicture = QStringLiteral("assets/images/detail_icon.png");

TextStyle bodyStyle() { return AppFonts::textDarkTheme().bodyLarge.withSize(18).withColor(QColor(255, 255, 255, 220)); }
TextStyle chipStyle() { return AppFonts::textDarkTheme().bodySmall.withSize(13).withColor(Qt::white); }

QString languagesText(const QString& count) { return count + u' ' + loc().language(); }

}  // namespace

ContentDetailPanel::ContentDetailPanel(QWidget* parent) : ContentDetailPanel(Look(), parent) {}

ContentDetailPanel::ContentDetailPanel(const Look& look, QWidget* parent) : QWidget(parent), look_(look) {
    // Mouse events go to the widgets under the panel, and its height is fixed by the Look, not by
    // its content.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedHeight(look_.height);
    // The word "Language" follows the interface language.
    Retranslation::watch(this, [this] { update(); });
}

void ContentDetailPanel::setTexts(const ContentDetailTexts& texts) {
    if (texts == texts_) return;
    texts_ = texts;
    update();
}

void ContentDetailPanel::setLargeLayout(bool large) {
    if (large == large_) return;
    large_ = large;
    setFixedHeight(large_ ? look_.largeHeight : look_.height);
    update();
}

TextStyle ContentDetailPanel::plotStyle() const { return bodyStyle().withSize(large_ ? look_.largePlotSize : look_.plotSize); }

// Lists the first row's parts in the order paintEvent draws them. Year and duration each carry a
// separate "." part, and the timer picture has no entry.
QStringList ContentDetailPanel::firstLine() const {
    QStringList parts;
    if (!texts_.year.isEmpty()) parts << texts_.year << QStringLiteral(".");
    if (!texts_.duration.isEmpty()) parts << texts_.duration << QStringLiteral(".");
    if (!texts_.languageCount.isEmpty()) parts << languagesText(texts_.languageCount);
    if (!texts_.codec.isEmpty()) parts << texts_.codec;
    if (!texts_.rating.isEmpty()) parts << LikedWatchdWidget::ratingLabel(texts_.rating);
    return parts;
}

QStringList ContentDetailPanel::layoutPlot(double width, double* lineHeight) const {
    QStringList lines;
    if (texts_.plot.isEmpty() || width <= 0) return lines;
    const QFont font = plotStyle().font(texts_.plot);
    const QFontMetricsF metrics(font);
    // The line height goes out through the optional pointer only when there is a plot and a
    // positive width.
    if (lineHeight) *lineHeight = metrics.lineSpacing();
    QTextLayout layout(texts_.plot, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The line reached when lines.size() equals plotLines() − 1 becomes the last. With 3 lines
    // allowed, the third takes all the remaining text, whitespace collapsed, elided to the width.
    const int most = plotLines();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == most - 1) {
            // The last line shown takes the rest of the plot, cut with an ellipsis.
            const QString rest = texts_.plot.mid(line.textStart()).simplified();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(texts_.plot.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList ContentDetailPanel::plotAsShown() const { return layoutPlot(width()); }

void ContentDetailPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle body = bodyStyle();
    const QFontMetricsF bodyMetrics(body.font());
    const qreal ratio = devicePixelRatioF();
    double x = 0;

    // Each helper draws at the running x and moves it by the drawn width plus kGap, so the call
    // order below builds the first row from left to right.
    const auto text = [&](const QString& value) {
        p.setFont(body.font(value));
        p.setPen(body.color);
        const double w = QFontMetricsF(p.font()).horizontalAdvance(value);
        p.drawText(QRectF(x, 0, w + 1, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
        x += w + kGap;
    };
    // Scales an asset to 20 px high, keeping its aspect: a 40×32 asset is drawn 25 wide. It
    // returns that width, or 0 when the asset has no valid size, and leaves x to the caller.
    const auto picture = [&](const QString& name, double left, double centreY) {
        const QSize natural = AssetImage::naturalSize(name);
        if (!natural.isValid()) return 0.0;
        const double w = kPictureHeight * natural.width() / qMax(1, natural.height());
        const QPixmap pixmap = AssetImage::pixmap(name, QSizeF(w, kPictureHeight).toSize(), QColor(), ratio);
        p.drawPixmap(QRectF(left, centreY - kPictureHeight / 2, w, kPictureHeight), pixmap, QRectF(QPointF(0, 0), pixmap.size()));
        return w;
    };
    // A chip is the text width plus 12 wide and 20 high, centred in the 30-px row with its top at
    // 5. Its 1-px border is inset by 0.5 so the stroke falls on whole pixels.
    const auto chip = [&](const QString& value) {
        const TextStyle style = chipStyle();
        const QFont font = style.font(value);
        const double w = QFontMetricsF(font).horizontalAdvance(value) + 12;
        const QRectF box(x, (kLineHeight - 20) / 2, w, 20);
        p.setPen(QPen(QColor(255, 255, 255, 138), 1));
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setFont(font);
        p.setPen(style.color);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, value);
        x += w + kGap;
    };

    if (!texts_.year.isEmpty()) {
        text(texts_.year);
        text(QStringLiteral("."));
    }
    if (!texts_.duration.isEmpty()) {
        // The timer picture and 4 px of space come before the duration; if the asset has no size,
        // only the 4 px remain.
        x += picture(kTimerPicture, x, kLineHeight / 2) + 4;
        text(texts_.duration);
        text(QStringLiteral("."));
    }
    if (!texts_.languageCount.isEmpty()) text(languagesText(texts_.languageCount));
    if (!texts_.codec.isEmpty()) chip(texts_.codec);
    if (!texts_.rating.isEmpty()) chip(LikedWatchdWidget::ratingLabel(texts_.rating));

    // Starts from the body line spacing; layoutPlot replaces it with the plot font's spacing
    // whenever it lays out any lines.
    double lineHeight = bodyMetrics.lineSpacing();
    const QStringList plot = layoutPlot(width(), &lineHeight);
    p.setFont(plotStyle().font(texts_.plot));
    p.setPen(body.color);
    double y = kPlotTop;
    for (const QString& line : plot) {
        p.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }

    if (!texts_.genre.isEmpty()) {
        // The genre row ends 4 px above the bottom edge. Its text starts 8 px after the genre
        // picture and is elided to the width left.
        const double top = height() - kLineHeight - 4;
        const double w = picture(kGenrePicture, 0, top + kLineHeight / 2);
        const double left = w + 8;
        p.setFont(body.font(texts_.genre));
        p.setPen(body.color);
        p.drawText(QRectF(left, top, width() - left, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(p.font()).elidedText(texts_.genre, Qt::ElideRight, width() - left));
    }
}
