/*
 * Paints a page's frame: a background asset scaled to cover the widget, with an optional network
 * cover image over it, and the title bar and body laid out on top. Both pictures are cached as
 * pixmaps at the widget's size. Setting a new image or resizing clears the caches, and the next
 * paintEvent rebuilds them. Each cover load is tagged with a generation number, so only the reply
 * to the latest setCoverImage call is used, and coverSettled reports how it turned out.
 */
#include "views/widgets/background_widget.h"

#include "platform/ui/asset_image.h"
#include "platform/ui/image_fit.h"
#include "platform/net/image_loader.h"
#include "repositories/util_repository.h"
#include "views/widgets/title_bar_area.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {
// Maps an opacity of 0 to 1 onto an alpha of 0 to 255. For example, 0.87 gives 222.
QColor black(double opacity) { return QColor(0, 0, 0, qRound(255 * opacity)); }

void setEvenStops(QGradient& gradient, const QList<QColor>& colors) {
    // Places the colours at equal offsets. Seven colours sit at 0, 1/6, 2/6 and so on up to 1.
    // Every call here passes six or seven colours.
    for (int i = 0; i < colors.size(); ++i) gradient.setColorAt(double(i) / (colors.size() - 1), colors[i]);
}
}  // namespace

BackgroundWidget::BackgroundWidget(Params params, QWidget* parent)
    : QWidget(parent), showBackground_(params.showBackground), backgroundName_(params.backgroundImage) {
    setObjectName(QStringLiteral("backgroundWidget"));
    // Child widgets inherit this direction, so the frame's layout is never mirrored whatever the
    // application's direction is.
    setLayoutDirection(Qt::LeftToRight);

    auto* column = new QVBoxLayout(this);
    // The frame's border: one transparent pixel around the page.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    if (params.showTitleBar) {
        titleBar_ = new TitleBarArea(this);
        column->addWidget(titleBar_);
    }
    // Without a body, an empty widget fills the space. Either way the frame becomes the body's
    // parent.
    body_ = params.body ? params.body : new QWidget;
    body_->setParent(this);
    column->addWidget(body_, 1);
    UtilRepository::setScrollBehavior(body_);

    // The cover goes through the setter so that a non-empty address starts a load. An empty one
    // returns at the first check, because coverUrl_ starts empty.
    setCoverImage(params.coverImage);
}

QString BackgroundWidget::backgroundImage() const {
    return backgroundName_.isEmpty() ? QString::fromLatin1(kDefaultBackground) : backgroundName_;
}

void BackgroundWidget::setBackgroundImage(const QString& name) {
    if (name == backgroundName_) return;
    backgroundName_ = name;
    // Dropping the cache makes the next paint load the asset at the new size.
    backgroundCache_ = QPixmap();
    update();
}

void BackgroundWidget::setCoverImage(const QString& url) {
    if (url == coverUrl_) return;
    coverUrl_ = url;
    coverSource_ = QImage();
    coverCache_ = QPixmap();
    // The callback captures its own generation. If any later call has bumped the counter, the
    // callback discards its image.
    const int generation = ++coverGeneration_;
    update();
    // An empty address only clears the cover. Because the generation was still bumped, a load
    // already in flight is ignored when it arrives.
    if (url.isEmpty()) return;
    ImageLoader::instance().load(url, this, [this, generation](const QImage& image) {
        if (generation != coverGeneration_) return;  // another cover was asked for meanwhile
        coverSource_ = image;
        coverCache_ = QPixmap();
        update();
        emit coverSettled(!image.isNull());
    });
}

void BackgroundWidget::resizeEvent(QResizeEvent* event) {
    backgroundCache_ = QPixmap();
    coverCache_ = QPixmap();
    QWidget::resizeEvent(event);
}

void BackgroundWidget::composeCover() {
    const QSize size = this->size();
    const qreal ratio = devicePixelRatioF();
    // The layer is sized in device pixels so the cover stays sharp. For example, a 1000x600 widget
    // at ratio 2 gets a 2000x1200 image.
    QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    p.drawImage(fitRect(coverSource_.size(), box, ImageFit::fitWidth, Qt::AlignTop | Qt::AlignHCenter), coverSource_);

    // Darker towards the bottom left, where the page's lists and texts are.
    QLinearGradient shade(box.bottomLeft(), box.topRight());
    setEvenStops(shade, {black(1), black(1), black(0.87), black(0.45), black(0.26), black(0.87), black(1)});
    // SourceAtop keeps the layer's alpha, so the shade darkens only where the cover was drawn.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(box, shade);

    // Kept only near the top, fading out from the top right corner.
    const double shortest = qMin(box.width(), box.height());
    // A focal radial gradient: centred on the top edge's middle, with its focus at the top right
    // corner. Its radius is 1.2 times the shorter side.
    QRadialGradient fade(QPointF(box.width() / 2, 0), 1.2 * shortest, box.topRight(), 0.005 * shortest);
    setEvenStops(fade, {black(1), black(1), black(1), black(0.54), black(0.26), Qt::transparent});
    // DestinationIn multiplies the layer's alpha by the fade's alpha, so the cover vanishes where
    // the fade reaches its transparent last stop.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.fillRect(box, fade);
    p.end();
    coverCache_ = QPixmap::fromImage(std::move(layer));
}

void BackgroundWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (showBackground_) {
        const QString name = backgroundImage();
        const QSize natural = AssetImage::naturalSize(name);
        // An invalid natural size leaves the cache null, so nothing is drawn and the load is tried
        // again on every paint.
        if (backgroundCache_.isNull() && natural.isValid()) {
            // Scaled to cover the whole page, centred.
            const QRectF target = fitRect(natural, QRectF(rect()), ImageFit::cover);
            backgroundCache_ = AssetImage::pixmap(name, target.size().toSize());
        }
        if (!backgroundCache_.isNull()) {
            const QSizeF drawn = backgroundCache_.deviceIndependentSize();
            // The covering pixmap is at least as large as the widget, so these offsets are zero or
            // negative and centre the overflow.
            p.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), backgroundCache_);
        }
    }
    if (!coverSource_.isNull()) {
        // The cover is composed lazily, on the first paint after a new image arrives or a resize.
        if (coverCache_.isNull()) composeCover();
        p.drawPixmap(0, 0, coverCache_);
    }
}
