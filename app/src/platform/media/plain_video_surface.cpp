/*
 * Fills its area with black through the palette, without painting.
 */
#include "platform/media/plain_video_surface.h"

PlainVideoSurface::PlainVideoSurface(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}
