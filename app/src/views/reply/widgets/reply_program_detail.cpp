/*
 * Draws the highlighted programme's block in three bands from the top: the title, the time row,
 * then the wrapped description. setTexts stores the texts, and resizeEvent reacts to width
 * changes. Both rerun layOutDescription, which fills lines_, so paintEvent only draws lines that
 * are ready and descriptionLines reports exactly what is painted. Each band's height comes from
 * its font: the title band is titleHeight, the row band is rowHeight, and the description lines
 * start below both.
 */
#include "views/reply/widgets/reply_program_detail.h"

#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

TextStyle titleStyle() { return AppFonts::textDarkTheme().titleLarge.withSize(ReplyProgramDetail::kTitleSize).withColor(Qt::white); }
TextStyle rowStyle(QColor color) { return AppFonts::textDarkTheme().bodyMedium.withSize(ReplyProgramDetail::kRowSize).withColor(color); }
TextStyle descriptionStyle() { return rowStyle(QColor(255, 255, 255, 138)); }

}  // namespace

ReplyProgramDetail::ReplyProgramDetail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("replyProgramDetail"));
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Rounded up so the bands start on whole pixels and sizeHint's sum stays an integer.
int ReplyProgramDetail::titleHeight() const { return int(std::ceil(QFontMetricsF(titleStyle().font()).height())); }

int ReplyProgramDetail::rowHeight() const {
    // The row is at least as tall as the 20-px timer picture, so the picture fits even when the
    // row font is smaller.
    return qMax(kTimerHeight, int(std::ceil(QFontMetricsF(rowStyle(Qt::white).font()).height())));
}

// The width is only a preference, since the policy expands horizontally. The height is fixed, with
// 100 reserved for the description however many lines it has.
QSize ReplyProgramDetail::sizeHint() const { return QSize(400, titleHeight() + rowHeight() + kDescriptionHeight); }

void ReplyProgramDetail::setTexts(const ReplyProgramItem::Texts& texts) {
    texts_ = texts;
    layOutDescription();
    update();
}

QStringList ReplyProgramDetail::descriptionLines() const { return lines_; }

void ReplyProgramDetail::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutDescription();
}

void ReplyProgramDetail::layOutDescription() {
    lines_.clear();
    const QString text = texts_.description;
    // Clamped to 1 so a widget not yet laid out (width 0) still gives the layout a positive width.
    const double width = qMax(1, this->width());
    const QFont font = descriptionStyle().font(text);
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // After two wrapped lines (kDescriptionLines is 3), the third starts at its own text
        // position. simplified collapses line breaks and runs of spaces in the rest, and
        // ElideRight ends it with "…" when it is wider than the widget. Text that wraps into fewer
        // lines ends the loop when createLine gives an invalid line.
        if (lines_.size() == kDescriptionLines - 1) {
            // The last line takes the rest of the text, cut where it no longer fits.
            const QString rest = text.mid(line.textStart()).simplified();
            lines_.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // trimmed drops the space that a word-boundary wrap leaves at the end of a line.
        lines_.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
}

void ReplyProgramDetail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double w = width();

    // Fully there over the left half, then fading out to nothing at the right edge.
    QLinearGradient fade(0, 0, w, 0);
    // Example on a 600-px widget: opaque white up to x 300, alpha 138 at 400, 66 at 500 and 0 at
    // 600.
    fade.setColorAt(0, Qt::white);
    fade.setColorAt(0.5, Qt::white);
    fade.setColorAt(2.0 / 3, QColor(255, 255, 255, 138));
    fade.setColorAt(5.0 / 6, QColor(255, 255, 255, 66));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    p.setFont(titleStyle().font(texts_.title));
    // The gradient goes on the pen because drawText paints glyphs with the pen, not the brush.
    p.setPen(QPen(QBrush(fade), 1));
    const int th = titleHeight();
    p.drawText(QRectF(0, 0, w, th), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts_.title);

    // start - end [timer] duration
    const int rh = rowHeight();
    double x = 0;
    // Draws one piece at x in a box exactly its advance wide, rounded up, then moves x past it
    // plus the 7-px gap. The pieces are laid left to right in call order.
    const auto piece = [&](const QString& text, QColor color) {
        const TextStyle s = rowStyle(color);
        p.setFont(s.font(text));
        p.setPen(s.color);
        const double advance = std::ceil(QFontMetricsF(p.font()).horizontalAdvance(text));
        p.drawText(QRectF(x, th, advance, rh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        x += advance + kRowGap;
    };
    piece(texts_.start, QColor::fromRgba(kStartColor));
    piece(QStringLiteral("-"), Qt::white);
    piece(texts_.end, QColor::fromRgba(kEndColor));
    // The picture is requested at the screen's pixel ratio. Its device-independent size then
    // positions it, centred vertically in the row, with the same gap after it.
    const QPixmap timer = AssetImage::pixmap(QString::fromLatin1(ReplyProgramItem::kTimerPicture), QSize(kTimerHeight, kTimerHeight),
                                             Qt::white, devicePixelRatioF());
    const QSizeF timerSize = timer.deviceIndependentSize();
    p.drawPixmap(QPointF(x, th + (rh - timerSize.height()) / 2), timer);
    x += timerSize.width() + kRowGap;
    piece(texts_.duration, Qt::white);

    const TextStyle d = descriptionStyle();
    p.setFont(d.font(texts_.description));
    p.setPen(d.color);
    // Lines follow each other at the font's unrounded height, starting just below the time row.
    const double lh = QFontMetricsF(p.font()).height();
    double y = th + rh;
    for (const QString& line : lines_) {
        p.drawText(QRectF(0, y, w, lh), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lh;
    }
}
