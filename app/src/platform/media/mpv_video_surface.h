#pragma once

#include "platform/media/video_surface.h"

#include <QOpenGLWidget>
#include <QPointer>

class MpvMediaPlayer;

// Shows a libmpv player's picture: the player draws it with mpv's OpenGL renderer into a
// texture of its own GL context (MpvRenderTarget), and the surface that shows the picture
// copies that texture into its framebuffer when it paints.
//
// One surface shows the picture at a time, the player's newest one that can draw (the player
// decides); the others are black.
class MpvVideoSurface : public QOpenGLWidget, public VideoSurface {
    Q_OBJECT
public:
    MpvVideoSurface(MpvMediaPlayer* player, QWidget* parent = nullptr);
    ~MpvVideoSurface() override;

    // False on platforms where QOpenGLWidget cannot run (offscreen, minimal).
    static bool platformSupported();

    QWidget* widget() override { return this; }
    bool drawsPicture() const override { return true; }

    // For the player: whether this surface has its GL side up, and whether it shows the
    // player's picture.
    bool canDraw() const { return glReady_; }
    bool showsPicture() const { return showsPicture_; }
    void setShowsPicture(bool shows);
    // libmpv has a new frame for the surface that shows the picture.
    void pictureDue();

signals:
    // A frame of the media reached the screen.
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onFrameSwapped();
    void onContextGone();
    void clear();

    QPointer<MpvMediaPlayer> player_;
    bool glReady_ = false;
    bool showsPicture_ = false;
    bool frameRendered_ = false;
    // libmpv has a picture that the framebuffer does not show yet (a new frame, the picture
    // just came to this surface, another size), and what the framebuffer holds.
    bool pictureDue_ = true;
    QSize renderedSize_;
    bool renderedSinceSwap_ = false;
    // Reads the player's texture in this surface's context (framebuffers are not shared).
    unsigned readFramebuffer_ = 0;
};
