/*
 * Fills the whole widget with one fixed colour, then draws the logo asset scaled down, never up,
 * to fit the padded box from logoBox, placed where fitRect puts it.
 */
#include "shared/widgets/content_default_image.h"

#include "platform/ui/asset_image.h"
#include "platform/ui/image_fit.h"

#include <QPainter>

ContentDefaultImage::ContentDefaultImage(std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent), padding_(padding.value_or(QMargins())) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void ContentDefaultImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(0x9BB4B0B0));
    const QString logo = QStringLiteral("logo.png");
    const QSize natural = AssetImage::naturalSize(logo);
    // When the asset has no valid size, only the fill is drawn.
    if (!natural.isValid()) return;
    const QRectF target = fitRect(natural, QRectF(logoBox()), ImageFit::scaleDown);
    // The size is at least 1 x 1, so a collapsed box still makes a valid pixmap request. Passing
    // the device pixel ratio keeps the pixmap sharp on dense screens.
    const QPixmap pixmap = AssetImage::pixmap(logo, target.size().toSize().expandedTo(QSize(1, 1)), QColor(),
                                              devicePixelRatioF());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
}
