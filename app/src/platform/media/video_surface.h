#pragma once

class QWidget;

// Where a video view's picture is drawn: libmpv's renderer in an OpenGL widget, or a black
// stand-in where OpenGL cannot run (Qt 6.4's offscreen platform crashes on it) or the player
// draws no picture.
class VideoSurface {
public:
    virtual ~VideoSurface() = default;
    virtual QWidget* widget() = 0;
    // True when the surface can show the player's frames.
    virtual bool drawsPicture() const = 0;
};
