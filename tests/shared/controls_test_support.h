#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPalette>
#include <QWidget>

// Helpers of the control tests: pictures of controls and the colours in them.
namespace qvcontrols {

inline const QColor kPageColor = QColor(0x16, 0x1A, 0x24);

// Renders `w` at its size over the dark page colour (what shows through a control that draws
// no background of its own); with QV_GRAB_DIR set the picture is saved there as `name`.png
// for a person to look at.
inline QImage grab(QWidget* w, const QString& name) {
    w->ensurePolished();
    if (w->layout()) w->layout()->activate();
    const qreal ratio = w->devicePixelRatioF();
    QImage image(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kPageColor);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    return image;
}

// The colour at a logical point of a grabbed picture.
inline QColor pixel(const QImage& image, QPoint logical) {
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
}

// Equal colours within a small tolerance per channel (antialiasing, gradients), alpha ignored.
inline bool near(const QColor& a, const QColor& b, int tolerance = 8) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Wherever the test's pointer happens to be, `w` is not hovered.
inline void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
    w->setAttribute(Qt::WA_UnderMouse, false);
}

// A page in the dark colour the screens stand on, so pictures show the controls as users do.
inline QWidget* darkPage() {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kPageColor);
    page->setPalette(palette);
    return page;
}

}  // namespace qvcontrols
