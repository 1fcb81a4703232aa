/*
 * Maps a screen's picture name to a file in the images folder, falling back to a same-named SVG.
 * It renders that file at device pixels, optionally tints it, and caches the result in
 * QPixmapCache. The cache key covers the file, logical size, tint and pixel ratio, so each
 * combination is drawn once.
 */
#include "platform/ui/asset_image.h"

#include "shared/config/app_env.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {
QString imagesFolder() { return AppEnv::dataFolder() + QStringLiteral("/images/"); }

QString baseName(QString name) {
    // Removes the 14-character "assets/images/" prefix, so both name styles resolve to the same
    // file.
    if (name.startsWith(QLatin1String("assets/images/"))) name.remove(0, 14);
    return name;
}

bool isSvg(const QString& path) { return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

// SourceIn keeps each pixel's alpha but replaces its colour with the tint.
QPixmap tinted(QPixmap source, const QColor& tint) {
    if (!tint.isValid() || source.isNull()) return source;
    QPainter p(&source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(source.rect(), tint);
    return source;
}
}  // namespace

QString AssetImage::path(const QString& name) {
    const QString base = baseName(name);
    // Only plain file names inside the images folder: a name never walks out of it.
    if (base.isEmpty() || base.contains(QLatin1String("..")) || base.startsWith(QLatin1Char('/'))) return {};
    const QString direct = imagesFolder() + base;
    if (QFileInfo::exists(direct)) return direct;
    const QFileInfo info(direct);
    // For example, a missing "logo.png" is retried as "logo.svg"; completeBaseName drops only the
    // last extension.
    const QString svg = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".svg");
    if (QFileInfo::exists(svg)) return svg;
    return {};
}

QSize AssetImage::naturalSize(const QString& name) {
    const QString file = path(name);
    if (file.isEmpty()) return {};
    if (isSvg(file)) {
        QSvgRenderer renderer(file);
        return renderer.isValid() ? renderer.defaultSize() : QSize();
    }
    // QImageReader reports the size from the file header; it is invalid when the file cannot be
    // read.
    return QImageReader(file).size();
}

QPixmap AssetImage::pixmap(const QString& name, QSize logicalSize, QColor tint, qreal pixelRatio) {
    const QString file = path(name);
    if (file.isEmpty() || logicalSize.isEmpty()) return {};
    // A pixel ratio of zero or less means the application's ratio, or 1.0 when there is no
    // application.
    if (pixelRatio <= 0) pixelRatio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The ratio is part of the key, so one picture shown on two screens with different ratios is
    // cached twice.
    const QString key = QStringLiteral("qv.asset|%1|%2x%3|%4|%5")
                            .arg(file)
                            .arg(logicalSize.width())
                            .arg(logicalSize.height())
                            .arg(tint.isValid() ? tint.rgba() : 0u)
                            .arg(pixelRatio);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;

    // For example, a 24x24 logical size at ratio 2.0 gives 48x48 device pixels.
    const QSize device = (QSizeF(logicalSize) * pixelRatio).toSize();
    QPixmap result;
    if (isSvg(file)) {
        QSvgRenderer renderer(file);
        if (!renderer.isValid()) return {};
        // The SVG keeps its aspect ratio: a default size of 100x50 drawn into 48x48 becomes 48x24.
        QSize drawn = renderer.defaultSize().scaled(device, Qt::KeepAspectRatio);
        if (drawn.isEmpty()) drawn = device;
        QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        result = QPixmap::fromImage(std::move(image));
    } else {
        QImage image(file);
        if (image.isNull()) return {};
        result = QPixmap::fromImage(image.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    result = tinted(std::move(result), tint);
    // Setting the ratio makes the pixmap paint at its logical size.
    result.setDevicePixelRatio(pixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}
