#pragma once

#include <QObject>
#include <QSize>

#include <atomic>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
struct mpv_handle;
struct mpv_render_context;

// libmpv's picture, drawn by mpv's OpenGL renderer into a texture of a GL context that belongs
// to the player, not to a video surface. The surfaces copy that texture into their own
// framebuffers (their contexts share objects with this one).
//
// Owning the context is what keeps releases off the UI thread: freeing a render context waits
// until libmpv's core has stopped the video output, and a core busy opening a stream (a master
// playlist of thousands of variants) does so hundreds of milliseconds late. release() moves the
// context to a thread of its own, which frees the render context there and then destroys the
// core. It also lets the picture pass from one surface to another without a new render context.
class MpvRenderTarget : public QObject {
    Q_OBJECT
public:
    // A render context for `handle` in a new GL context sharing objects with `share` (a
    // surface's context, current or not). Null when GL or libmpv refuse.
    static std::unique_ptr<MpvRenderTarget> create(mpv_handle* handle, QOpenGLContext* share);
    ~MpvRenderTarget() override;

    // Whether a surface whose context is `context` can read the texture.
    bool sharesWith(QOpenGLContext* context) const;

    struct Picture {
        unsigned texture = 0;
        QSize size;
        // Waited for by the reader before the copy: the texture is complete once it signals.
        void* fence = nullptr;
        // The render held a new frame of the media (not only a redraw of the last one).
        bool mediaFrame = false;
    };
    // Draws libmpv's current picture at `size` pixels. The calling thread's current context is
    // left to the caller to make current again (a QOpenGLWidget's makeCurrent() rebinds its own
    // framebuffer). The fence, when given, must be deleted by the caller.
    Picture render(QSize size);
    // The frame drawn last reached the screen.
    void reportSwap();

    // Hands the render context, the GL context and `handle` (may be null: the core stays) to a
    // thread that frees them in that order. Nothing of it blocks the calling thread.
    static void release(std::unique_ptr<MpvRenderTarget> target, mpv_handle* handle);
    // Releases started by release() that have not finished; the application waits for them at
    // its end.
    static int releasesInProgress();

signals:
    // libmpv has a new frame to draw (queued to the target's thread).
    void frameDue();

private:
    MpvRenderTarget() = default;
    static void onUpdate(void* self);
    Q_INVOKABLE void processUpdate();
    bool makeCurrent();

    QOpenGLContext* context_ = nullptr;  // no parent: it moves to the release thread
    QOffscreenSurface* offscreen_ = nullptr;
    mpv_render_context* render_ = nullptr;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    QSize size_;
    bool canFence_ = false;
    std::atomic<bool> updatePending_{false};
};
