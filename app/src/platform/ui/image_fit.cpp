/*
 * Scales a source size into a box by the chosen fit, then places it centred or at the edges the
 * alignment names.
 */
#include "platform/ui/image_fit.h"

#include <algorithm>

QRectF fitRect(const QSizeF& source, const QRectF& box, ImageFit fit, Qt::Alignment alignment) {
    // An empty source or box yields a zero-size rectangle at the box's corner.
    if (source.isEmpty() || box.isEmpty()) return QRectF(box.topLeft(), QSizeF(0, 0));
    QSizeF size = source;
    const double sx = box.width() / source.width();
    const double sy = box.height() / source.height();
    switch (fit) {
    case ImageFit::fill: size = box.size(); break;
    // For a 200x100 source in a 100x100 box, contain gives 100x50 at y 25, and cover gives 200x100
    // at x -50.
    case ImageFit::contain: size = source * std::min(sx, sy); break;
    case ImageFit::cover: size = source * std::max(sx, sy); break;
    case ImageFit::fitWidth: size = source * sx; break;
    case ImageFit::fitHeight: size = source * sy; break;
    case ImageFit::none: break;
    case ImageFit::scaleDown: size = source * std::min(1.0, std::min(sx, sy)); break;
    }
    double x = box.left() + (box.width() - size.width()) / 2;
    double y = box.top() + (box.height() - size.height()) / 2;
    if (alignment & Qt::AlignLeft) x = box.left();
    // Checked after AlignLeft, so when both flags are set the right edge wins; the same holds for
    // AlignBottom over AlignTop.
    if (alignment & Qt::AlignRight) x = box.right() - size.width();
    if (alignment & Qt::AlignTop) y = box.top();
    if (alignment & Qt::AlignBottom) y = box.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}
