#include "views/widgets/elided_title.h"

#include <QFontMetrics>
#include <QtMath>
#include <QPainter>
#include <QTextLayout>

ElidedTitle::ElidedTitle(const TextStyle& style, int maxLines, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), style_(style), maxLines_(std::max(1, maxLines)), alignment_(alignment) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ElidedTitle::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void ElidedTitle::setFitsLines(bool fits) {
    if (fits == fitsLines_) return;
    fitsLines_ = fits;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(fits);
    setSizePolicy(policy);
    updateGeometry();
}

int ElidedTitle::heightForWidth(int width) const {
    if (!fitsLines_) return QWidget::heightForWidth(width);
    return QFontMetrics(style_.font(text_)).lineSpacing() * int(linesAt(width).size());
}

QStringList ElidedTitle::lines() const { return linesAt(width()); }

namespace {
QTextOption wrapOption() {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}
}  // namespace

QStringList ElidedTitle::linesAt(int width) const {
    QStringList out;
    if (text_.isEmpty() || width <= 0) return out;
    const QFont font = style_.font(text_);
    const QFontMetrics metrics(font);
    QTextLayout layout(text_, font);
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (out.size() == maxLines_ - 1) {
            // The last line takes the rest of the text, elided.
            out.append(metrics.elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        out.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

// The width the lines are broken against, measured by the same layout that breaks them: the
// font metrics' advance of a text with letter spacing can come out a pixel short of it
// ("FR: Nova Family"), and a box of that width breaks the text it was sized for.
int ElidedTitle::oneLineWidth() const {
    if (text_.isEmpty()) return 0;
    QTextLayout layout(text_, style_.font(text_));
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text_.size()));
    layout.endLayout();
    // Whole pixels rounded up: a box of the rounded-down width cuts the text's last letter.
    return qCeil(line.naturalTextWidth());
}

QSize ElidedTitle::sizeHint() const {
    const QFontMetrics metrics(style_.font(text_));
    const int lineCount = fitsLines_ && width() > 0 ? int(lines().size()) : maxLines_;
    return {oneLineWidth(), metrics.lineSpacing() * lineCount};
}

QSize ElidedTitle::minimumSizeHint() const { return {0, QFontMetrics(style_.font(text_)).lineSpacing()}; }

void ElidedTitle::paintEvent(QPaintEvent*) {
    const QStringList shown = lines();
    if (shown.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(style_.font(text_));
    painter.setPen(style_.color);
    const QFontMetrics metrics(style_.font(text_));
    const int total = metrics.lineSpacing() * int(shown.size());
    int y = (alignment_ & Qt::AlignTop) ? 0 : (height() - total) / 2;
    for (const QString& line : shown) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), (alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}
