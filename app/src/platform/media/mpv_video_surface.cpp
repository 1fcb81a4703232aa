/*
 * Shows the player's picture in a QOpenGLWidget. paintGL asks the player's MpvRenderTarget to draw
 * at the widget's pixel size, waits on its fence in this context, and blits the texture through a
 * read framebuffer into the widget's own framebuffer. initializeGL and onContextGone tell the
 * player when the GL side comes and goes, and showEvent claims the picture again. pictureDue_ and
 * renderedSize_ let paintEvent skip a repaint when the framebuffer already holds the current
 * picture. onFrameSwapped reports swaps back to libmpv, and emits frameDrawn only after a render
 * that held a new media frame.
 */
#include "platform/media/mpv_video_surface.h"

#include "platform/media/mpv_media_player.h"
#include "platform/media/mpv_render_target.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

MpvVideoSurface::MpvVideoSurface(MpvMediaPlayer* player, QWidget* parent) : QOpenGLWidget(parent), player_(player) {
    // Each paintGL covers the whole area, with a full-size blit or a clear, so nothing of the
    // previous frame needs keeping.
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    connect(this, &QOpenGLWidget::frameSwapped, this, &MpvVideoSurface::onFrameSwapped);
}

MpvVideoSurface::~MpvVideoSurface() {
    // The context goes after this body, inside QOpenGLWidget: nothing of this class may hear it.
    if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
    // The player stops choosing this surface before the widget goes; player_ is a QPointer, so a
    // player already gone is skipped.
    if (player_) player_->surfaceGone(this);
}

bool MpvVideoSurface::platformSupported() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void MpvVideoSurface::initializeGL() {
    glReady_ = true;
    // A new context starts with an empty framebuffer, so the picture must be drawn again, and a
    // read framebuffer made in the old context cannot be used here.
    pictureDue_ = true;
    readFramebuffer_ = 0;
    // A new GL context (first show, or a move to another window) ends the old one's resources.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoSurface::onContextGone,
            Qt::UniqueConnection);
    if (player_) player_->surfaceReady(this);
}

void MpvVideoSurface::onContextGone() {
    glReady_ = false;
    // The read framebuffer died with its context; zero makes paintGL generate a new one in the
    // next context.
    readFramebuffer_ = 0;
    if (player_) player_->surfaceGone(this);
}

void MpvVideoSurface::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    // The view shown last gets the picture.
    if (glReady_ && player_) player_->surfaceReady(this);
}

void MpvVideoSurface::setShowsPicture(bool shows) {
    if (shows == showsPicture_) return;
    showsPicture_ = shows;
    // Reset so that a media frame drawn before the switch is not reported as drawn after it.
    frameRendered_ = false;
    pictureDue_ = true;
    update();
}

void MpvVideoSurface::pictureDue() {
    pictureDue_ = true;
    update();
}

void MpvVideoSurface::clear() {
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glClearColor(0, 0, 0, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    renderedSize_ = QSize();
}

void MpvVideoSurface::paintGL() {
    MpvRenderTarget* target = showsPicture_ && player_ ? player_->renderTarget() : nullptr;
    if (!target) {
        clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The size in device pixels: 640 by 360 logical pixels at a ratio of 1.5 give 960 by 540.
    const QSize size(qRound(width() * ratio), qRound(height() * ratio));
    pictureDue_ = false;
    renderedSinceSwap_ = true;
    // Drawn in the player's own context; a failed render gives a texture of zero, which is cleared
    // below.
    const MpvRenderTarget::Picture picture = target->render(size);
    // Back to this widget's context and framebuffer.
    makeCurrent();
    QOpenGLExtraFunctions* f = context()->extraFunctions();
    if (picture.fence) {
        const auto fence = static_cast<GLsync>(picture.fence);
        // The GPU waits in this context for the player's draw to finish before the blit reads the
        // texture, and the calling thread does not block.
        f->glWaitSync(fence, 0, GL_TIMEOUT_IGNORED);
        f->glDeleteSync(fence);
    }
    if (!picture.texture) {
        clear();
        return;
    }
    renderedSize_ = size;
    if (!readFramebuffer_) f->glGenFramebuffers(1, &readFramebuffer_);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    // After a successful render picture.size equals size, so the nearest filter copies pixels one
    // to one.
    f->glBlitFramebuffer(0, 0, picture.size.width(), picture.size.height(), 0, 0, size.width(), size.height(),
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // No reference to the player's texture stays here: it may be freed on another thread.
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    // Stays set until a swap reports it, so a later redraw without a new media frame does not hide
    // it.
    frameRendered_ = frameRendered_ || picture.mediaFrame;
}

void MpvVideoSurface::paintEvent(QPaintEvent* event) {
    // The framebuffer still holds the last picture, and the window composes it as it is.
    const qreal ratio = devicePixelRatioF();
    if (showsPicture_ && !pictureDue_ && renderedSize_ == QSize(qRound(width() * ratio), qRound(height() * ratio)))
        return;
    QOpenGLWidget::paintEvent(event);
}

void MpvVideoSurface::onFrameSwapped() {
    if (!renderedSinceSwap_) return;
    renderedSinceSwap_ = false;
    if (MpvRenderTarget* target = showsPicture_ && player_ ? player_->renderTarget() : nullptr) target->reportSwap();
    if (!frameRendered_) return;
    frameRendered_ = false;
    emit frameDrawn();
}
