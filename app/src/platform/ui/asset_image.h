#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures shipped in the data folder's "images" directory, named as the screens name them
// ("check_on.png", "assets/images/logo.png"). A name whose file is not there is looked up
// with the ".svg" extension as well, so vector pictures can stand in for raster ones.
class AssetImage {
public:
    // Absolute path of the asset, or empty when neither the file nor its SVG stand-in exists.
    static QString path(const QString& name);

    // The picture rendered for `logicalSize` at the screen's pixel ratio (SVG pictures are
    // drawn at that size, raster ones scaled smoothly keeping their aspect ratio). A valid
    // `tint` repaints every opaque pixel in that colour. Empty on a missing or broken file.
    static QPixmap pixmap(const QString& name, QSize logicalSize, QColor tint = QColor(), qreal pixelRatio = 0);

    // Natural size of the picture (SVG: its default size); invalid when missing.
    static QSize naturalSize(const QString& name);
};
