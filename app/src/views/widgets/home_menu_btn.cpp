/*
 * Draws one home-menu entry: a rounded tile with a tinted picture, and a title label to its right.
 * A left press followed by a release inside the widget calls onClick. Width changes between the
 * tile size and kExpandedWidth run through a QVariantAnimation that sets the fixed width on each
 * step; resizeEvent then re-places the title and shows it only while the button is wider than the
 * tile. Hover sets the title colour, selection sets the fill, border and tint, and the large flag
 * sets the tile and font sizes.
 */
#include "views/widgets/home_menu_btn.h"

#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr QRgb kSelectedBorder = 0xFFDF095C;
constexpr QRgb kSelectedTint = 0xE2DF095B;
constexpr double kCornerRadius = 12;
}  // namespace

HomeMenuBtn::HomeMenuBtn(const QString& title, const QString& picture, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), picture_(picture), onClick_(std::move(onClick)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    title_ = new StyledLabel(title, AppFonts::textDarkTheme().titleMedium, Qt::AlignLeft | Qt::AlignVCenter, this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setWordWrap(false);
    applyTitleStyle();

    widthAnimation_ = new QVariantAnimation(this);
    widthAnimation_->setDuration(kAnimationMs);
    widthAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(widthAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedWidth(value.toInt()); });
    // The button starts collapsed, as a square tile.
    setFixedSize(tileSize(), tileSize());
    placeTitle();
}

void HomeMenuBtn::setTitle(const QString& title) { title_->setText(title); }
QString HomeMenuBtn::title() const { return title_->text(); }

void HomeMenuBtn::setPicture(const QString& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    update();
}

void HomeMenuBtn::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void HomeMenuBtn::setExpanded(bool expanded, bool animate) {
    // An unchanged state still goes through while an animation runs. A call with animate false
    // therefore jumps straight to the target width.
    if (expanded == expanded_ && widthAnimation_->state() != QAbstractAnimation::Running) return;
    expanded_ = expanded;
    widthAnimation_->stop();
    // There is nothing to animate when the button already has the target width.
    if (!animate || width() == targetWidth()) {
        setFixedWidth(targetWidth());
        return;
    }
    widthAnimation_->setStartValue(width());
    widthAnimation_->setEndValue(targetWidth());
    widthAnimation_->start();
}

void HomeMenuBtn::setLarge(bool large) {
    if (large == large_) return;
    large_ = large;
    widthAnimation_->stop();
    // The tile changes between 45 and 50 at once, without animation, so any width animation in
    // progress is dropped.
    setFixedSize(targetWidth(), tileSize());
    applyTitleStyle();
    placeTitle();
    update();
}

void HomeMenuBtn::applyTitleStyle() {
    TextStyle style = AppFonts::textDarkTheme().titleMedium.withSize(large_ ? 20 : 18);
    style.color = hovered_ ? QColor(Qt::white) : QColor(255, 255, 255, 138);  // white at 54 %
    title_->setStyle(style);
}

void HomeMenuBtn::placeTitle() {
    const int x = tileSize() + kTitleGap;
    // The label always spans the room beside the tile in the expanded width. In the small layout
    // that is 300 - (45 + 15) = 240.
    title_->setGeometry(x, 0, qMax(0, kExpandedWidth - x), tileSize());
    // Hidden while collapsed; during the animation the button's own width clips it.
    title_->setVisible(width() > tileSize());
}

void HomeMenuBtn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTitle();
}

QColor HomeMenuBtn::tileFill() const {
    return selected_ ? QColor(0, 0, 0, 115) : QColor(255, 255, 255, 13);  // black 45 % / white 5 %
}

QColor HomeMenuBtn::pictureTint() const {
    if (selected_) return QColor::fromRgba(kSelectedTint);
    // The picture that carries the update mark keeps its own colours unless the entry is selected.
    if (picture_ == QLatin1String(kUntintedPicture)) return QColor();
    return Qt::white;
}

void HomeMenuBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(tileRect());
    QPainterPath shape;
    // The shape is inset by 1 pixel so the 2-pixel border stays inside the widget.
    shape.addRoundedRect(tile.adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    p.fillPath(shape, tileFill());
    if (selected_) {
        QPen border(QColor::fromRgba(kSelectedBorder), 2);
        p.setPen(border);
        p.drawPath(shape);
    }
    const QRectF inner = tile.adjusted(kPadding, kPadding, -kPadding, -kPadding);
    // The picture is at most 30 high. In the small layout the inner area is only 45 - 20 = 25
    // high, so the cap becomes 25.
    const double side = qMin(30.0, inner.height());
    const QSize natural = AssetImage::naturalSize(picture_);
    if (natural.isValid() && side > 0) {
        // The picture is scaled to fit both the inner width and that height, keeping its aspect
        // ratio, then centred in the inner area.
        QSizeF size = QSizeF(natural).scaled(QSizeF(inner.width(), side), Qt::KeepAspectRatio);
        const QPixmap pixmap = AssetImage::pixmap(picture_, size.toSize(), pictureTint());
        const QPointF at(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2);
        p.drawPixmap(at, pixmap);
    }
}

void HomeMenuBtn::enterEvent(QEnterEvent*) {
    hovered_ = true;
    applyTitleStyle();
}

void HomeMenuBtn::leaveEvent(QEvent*) {
    hovered_ = false;
    // Leaving drops a recorded press, so a release after leaving is not a click.
    pressed_ = false;
    applyTitleStyle();
}

void HomeMenuBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    // The press is accepted so it does not also reach the parent.
    event->accept();
}

void HomeMenuBtn::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left button, a press recorded on this button, and a release inside the
    // button's rectangle.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && onClick_) onClick_();
}
