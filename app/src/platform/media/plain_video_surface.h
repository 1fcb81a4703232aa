#pragma once

#include "platform/media/video_surface.h"

#include <QWidget>

// A black area in place of the picture.
class PlainVideoSurface : public QWidget, public VideoSurface {
    Q_OBJECT
public:
    explicit PlainVideoSurface(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    bool drawsPicture() const override { return false; }
};
