/*
 * Paints a placeholder: the whole box in the fill colour, then the chosen asset picture fitted
 * into the box by the fit mode.
 */
#include "shared/widgets/default_image_widget.h"

#include "platform/ui/asset_image.h"

#include <QPainter>

DefaultImageWidget::DefaultImageWidget(QColor fillColor, bool useImageName, const QString& imageName, ImageFit imageFit,
                                       QWidget* parent)
    : QWidget(parent), fill_(fillColor), picture_(useImageName ? imageName : QStringLiteral("def_image.png")), fit_(imageFit) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void DefaultImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    const QSize natural = AssetImage::naturalSize(picture_);
    // When the picture reports no valid natural size, only the fill is drawn.
    if (!natural.isValid()) return;
    const QRectF target = fitRect(natural, QRectF(rect()), fit_);
    // The pixmap is asked for at the fitted target's size, at least 1x1 so an empty box still asks
    // for a real size, and at the screen's pixel ratio so it stays sharp.
    const QPixmap pixmap = AssetImage::pixmap(picture_, target.size().toSize().expandedTo(QSize(1, 1)), QColor(),
                                              devicePixelRatioF());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The clip keeps any part of the target lying outside the box from being drawn.
    p.setClipRect(rect());
    p.drawPixmap(target, pixmap, QRectF(QPointF(0, 0), pixmap.size()));
}
