#pragma once

#include "platform/media/video_surface.h"

#include <QOpenGLWidget>
#include <QPointer>

#include <atomic>

struct mpv_render_context;
class MpvMediaPlayer;

// Draws a libmpv player's frames with mpv's OpenGL renderer.
//
// libmpv allows one render context per player, so a surface holds the context only while it
// is the player's newest surface (MpvMediaPlayer hands it over). Rendering runs on the UI
// thread; libmpv's update callback arrives on its own thread and is queued over.
class MpvVideoSurface : public QOpenGLWidget, public VideoSurface {
    Q_OBJECT
public:
    MpvVideoSurface(MpvMediaPlayer* player, QWidget* parent = nullptr);
    ~MpvVideoSurface() override;

    // False on platforms where QOpenGLWidget cannot run (offscreen, minimal).
    static bool platformSupported();

    QWidget* widget() override { return this; }
    bool drawsPicture() const override { return true; }

    // For the player: whether this surface has its GL side up, and taking or giving back the
    // render context.
    bool canDraw() const { return glReady_; }
    void createRenderContext();
    void releaseRenderContext();
    bool hasRenderContext() const { return context_ != nullptr; }

signals:
    // A frame of the media reached the screen.
    void frameDrawn();

protected:
    void initializeGL() override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void onUpdate(void* self);
    Q_INVOKABLE void processUpdate();
    void onFrameSwapped();
    void onContextGone();
    // Makes this widget's context current unless it is; true when it had to.
    bool makeContextCurrent();

    QPointer<MpvMediaPlayer> player_;
    mpv_render_context* context_ = nullptr;
    bool glReady_ = false;
    bool frameRendered_ = false;
    // libmpv has a picture that the framebuffer does not show yet (a new frame, a new render
    // context, another size), and what the framebuffer holds.
    bool pictureDue_ = true;
    QSize renderedSize_;
    bool renderedSinceSwap_ = false;
    std::atomic<bool> updatePending_{false};
};
