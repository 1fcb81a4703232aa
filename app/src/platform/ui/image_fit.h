#pragma once

#include <QRectF>
#include <QSizeF>
#include <Qt>

// How a picture fills its box.
enum class ImageFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

// The rectangle a picture of `source` size takes inside `box`, placed by `alignment`. With
// cover, fitWidth and fitHeight it may overflow the box; callers clip.
QRectF fitRect(const QSizeF& source, const QRectF& box, ImageFit fit, Qt::Alignment alignment = Qt::AlignCenter);
