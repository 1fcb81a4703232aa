/*
 * Lays out and paints a picture-and-label tile whose selected state is animated. setSelected feeds
 * the current inset into a 100 ms QVariantAnimation, and each step writes inset_, then calls
 * relayout and update. That way paintEvent and relayout shrink the widget's rect by the same
 * amount at every frame. relayout centres the picture and the label as one row inside the border
 * and padding, and the label, image and width setters rerun it. Pointer enter and leave go to
 * onHover, and a left press runs onClick.
 */
#include "shared/widgets/icon_btn.h"

#include "platform/ui/asset_picture.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kUnselectedInset = 5;
constexpr int kBorder = 2;
}  // namespace

IconBtn::IconBtn(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), inset_(params_.isSelected ? 0 : kUnselectedInset) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    picture_ = new AssetPicture(params_.imageName, this);
    picture_->setTint(params_.imageTint);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_ = new StyledLabel(params_.label, params_.labelStyle, Qt::AlignLeft | Qt::AlignVCenter, this);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    animation_.setDuration(100);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        inset_ = v.toDouble();
        relayout();
        update();
    });
}

void IconBtn::setSelected(bool selected) {
    // An unchanged state returns early, so a repeated call neither restarts the animation nor
    // makes the tile jump.
    if (selected == params_.isSelected) return;
    params_.isSelected = selected;
    animation_.stop();
    // Starting from the current inset_ rather than a fixed value lets a reversal mid-animation
    // carry on from where the tile stands.
    animation_.setStartValue(inset_);
    animation_.setEndValue(selected ? 0.0 : kUnselectedInset);
    animation_.start();
    // The relayout is needed at once because the picture width depends on isSelected (5 px wider),
    // not only on inset_.
    relayout();
    update();
}

void IconBtn::setLabel(const QString& label) {
    params_.label = label;
    label_->setText(label);
    relayout();
}

void IconBtn::setImage(const QString& imageName, const QColor& tint) {
    params_.imageName = imageName;
    params_.imageTint = tint;
    picture_->setName(imageName);
    picture_->setTint(tint);
    relayout();
}

void IconBtn::setImageWidth(double width) {
    if (params_.imageWidth == width) return;
    params_.imageWidth = width;
    relayout();
}

void IconBtn::resizeEvent(QResizeEvent*) { relayout(); }

void IconBtn::relayout() {
    const QRectF tile = QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_);
    const QRectF inner = tile.adjusted(kBorder + params_.innerPadding, kBorder + params_.innerPadding,
                                       -kBorder - params_.innerPadding, -kBorder - params_.innerPadding);
    // A selected picture is 5 px wider, and its height follows the picture's aspect ratio. For
    // example, width 25 selected gives 30, and a natural size of 60x40 then gives height 20. An
    // unknown or zero-width natural size makes the picture square.
    const int pictureWidth = qRound(params_.imageWidth + (params_.isSelected ? 5 : 0));
    const QSize natural = picture_->naturalSize();
    const int pictureHeight = natural.isValid() && natural.width() > 0
                                  ? qRound(double(pictureWidth) * natural.height() / natural.width())
                                  : pictureWidth;
    // The label gets its hint width, capped at the inner width minus the picture and the 10 px
    // gap, and never below 0. For example, inner 200 with picture 25 caps the label at 165.
    const int labelWidth = qMin(label_->sizeHint().width(), qMax(0, int(inner.width()) - pictureWidth - 10));
    const int rowWidth = pictureWidth + 10 + labelWidth;
    // The row is centred horizontally. When it is wider than the inner box, left moves past the
    // inner box's left edge.
    const double left = inner.left() + (inner.width() - rowWidth) / 2;
    picture_->setGeometry(qRound(left), qRound(inner.center().y() - pictureHeight / 2.0), pictureWidth, pictureHeight);
    label_->setGeometry(qRound(left) + pictureWidth + 10, int(inner.top()), labelWidth, int(inner.height()));
}

void IconBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(inset_, inset_, -inset_, -inset_);
    QPainterPath outer;
    outer.addRoundedRect(tile, 8, 8);
    if (params_.isSelected) p.fillPath(outer, NormalBtn::accentGradient(tile));
    QPainterPath inner;
    inner.addRoundedRect(tile.adjusted(kBorder, kBorder, -kBorder, -kBorder), 6, 6);
    // The ring is the outer rounded rect minus one inset by kBorder, so the border is drawn inside
    // the tile.
    p.fillPath(outer.subtracted(inner), params_.isSelected ? QColor::fromRgba(0xFFDF095C) : QColor(255, 255, 255, 31));
}

void IconBtn::enterEvent(QEnterEvent*) {
    if (params_.onHover) params_.onHover(true);
}

void IconBtn::leaveEvent(QEvent*) {
    if (params_.onHover) params_.onHover(false);
}

void IconBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (params_.onClick) {
        // The local copy keeps the callable alive even if running it destroys this tile or
        // replaces its params.
        auto onClick = params_.onClick;
        onClick();
    }
}
