/*
 * Lays out the current subtitle text into lines that fit the padded width, stacks them up from the
 * bottom above an inset, and paints each on its own background box. The font size scales with the
 * view's area against a full-HD reference, so small previews keep the same proportions. Layout is
 * recomputed on every paint and every call to lineRects, so no line state is cached between
 * changes.
 */
#include "platform/media/video_subtitle_view.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
// Area at which the configured font size is used unchanged.
constexpr double kReferenceArea = 1920.0 * 1080.0;
}

VideoSubtitleView::VideoSubtitleView(QWidget* parent) : QWidget(parent) {
    // Clicks pass through to the widgets beneath, such as the player's controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VideoSubtitleView::setConfiguration(const SubtitleViewConfiguration& configuration) {
    configuration_ = configuration;
    update();
}

void VideoSubtitleView::setText(const QString& text) {
    // Unchanged text skips the repaint.
    if (text == text_) return;
    text_ = text;
    update();
}

void VideoSubtitleView::setBottomInset(int pixels) {
    // Negative insets count as 0.
    pixels = std::max(0, pixels);
    if (pixels == bottomInset_) return;
    bottomInset_ = pixels;
    update();
}

double VideoSubtitleView::scaledFontSize() const {
    const double area = double(width()) * double(height());
    // A 960 x 540 view has a quarter of the reference area, so the factor is 0.5 and size 40
    // becomes 20; views larger than the reference are capped at factor 1.
    return configuration_.style.size * std::sqrt(std::clamp(area / kReferenceArea, 0.0, 1.0));
}

QList<VideoSubtitleView::Line> VideoSubtitleView::layoutLines() const {
    QList<Line> lines;
    // Hidden subtitles or whitespace-only text produce no lines, so nothing is painted.
    if (!configuration_.visible || text_.trimmed().isEmpty()) return lines;
    QRectF area = QRectF(rect()).marginsRemoved(configuration_.padding.toMarginsF());
    // The inset is taken off on top of the bottom padding; if nothing is left, no lines are laid
    // out.
    area.setBottom(area.bottom() - bottomInset_);
    if (area.width() <= 0 || area.height() <= 0) return lines;
    QFont font = configuration_.style.font(text_);
    // Rounded, and never below 1 pixel, so a tiny view still gets a usable font.
    font.setPixelSize(std::max(1, int(std::lround(scaledFontSize()))));

    // Lay out every paragraph within the width, then stack the lines up from the bottom.
    QList<QPair<QString, qreal>> laid;  // text of a line, its natural width
    qreal lineHeight = 0;
    // Explicit newlines start new paragraphs; each paragraph wraps on its own.
    for (const QString& paragraph : text_.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            // Spaces at the wrap points are trimmed, so the box fits only the visible text.
            laid.append({paragraph.mid(line.textStart(), line.textLength()).trimmed(), line.naturalTextWidth()});
            lineHeight = std::max(lineHeight, line.height());
        }
        layout.endLayout();
    }
    // Every line gets the tallest line's height, and the block ends exactly at the area's bottom:
    // 3 lines of 30 px above a bottom of 500 start at 410.
    qreal y = area.bottom() - lineHeight * laid.size();
    for (const auto& [text, width] : laid) {
        qreal x = area.left();
        // Without centre or right alignment, lines start at the left edge.
        if (configuration_.alignment & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
        else if (configuration_.alignment & Qt::AlignRight) x = area.right() - width;
        lines.append({text, QRectF(x, y, width, lineHeight)});
        y += lineHeight;
    }
    return lines;
}

QList<QRectF> VideoSubtitleView::lineRects() const {
    QList<QRectF> rects;
    for (const Line& line : layoutLines()) rects.append(line.rect);
    return rects;
}

void VideoSubtitleView::paintEvent(QPaintEvent*) {
    const QList<Line> lines = layoutLines();
    if (lines.isEmpty()) return;
    QPainter painter(this);
    // The same font as in layoutLines, so the drawn text fits the widths that were measured.
    QFont font = configuration_.style.font(text_);
    font.setPixelSize(std::max(1, int(std::lround(scaledFontSize()))));
    painter.setFont(font);
    for (const Line& line : lines) {
        painter.fillRect(line.rect, configuration_.backgroundColor);
        painter.setPen(configuration_.style.color);
        // The box is as wide as the line's natural width, so centring just places the text inside
        // it.
        painter.drawText(line.rect, Qt::AlignCenter | Qt::TextSingleLine, line.text);
    }
}
