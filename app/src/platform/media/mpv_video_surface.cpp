#include "platform/media/mpv_video_surface.h"

#include "platform/media/mpv_library.h"
#include "platform/media/mpv_media_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace {
// Only called with a render context, which only exists once libmpv is loaded.
const MpvLibrary& mpv() { return *MpvLibrary::get(); }

void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}
}  // namespace

MpvVideoSurface::MpvVideoSurface(MpvMediaPlayer* player, QWidget* parent) : QOpenGLWidget(parent), player_(player) {
    setUpdateBehavior(QOpenGLWidget::NoPartialUpdate);
    connect(this, &QOpenGLWidget::frameSwapped, this, &MpvVideoSurface::onFrameSwapped);
}

MpvVideoSurface::~MpvVideoSurface() {
    const bool held = hasRenderContext();
    releaseRenderContext();
    if (player_) player_->surfaceGone(this, held);
}

bool MpvVideoSurface::platformSupported() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void MpvVideoSurface::initializeGL() {
    glReady_ = true;
    pictureDue_ = true;
    // A new GL context (first show, or a move to another window) ends the old one's resources.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MpvVideoSurface::onContextGone,
            Qt::UniqueConnection);
    if (player_) player_->surfaceReady(this);
}

void MpvVideoSurface::onContextGone() {
    const bool held = hasRenderContext();
    releaseRenderContext();
    glReady_ = false;
    if (player_) player_->surfaceGone(this, held);
}

void MpvVideoSurface::showEvent(QShowEvent* event) {
    QOpenGLWidget::showEvent(event);
    // The view shown last gets the picture.
    if (glReady_ && player_) player_->surfaceReady(this);
}

bool MpvVideoSurface::makeContextCurrent() {
    if (QOpenGLContext::currentContext() == context()) return false;
    makeCurrent();
    return true;
}

void MpvVideoSurface::createRenderContext() {
    if (context_ || !glReady_ || !player_ || !player_->handle()) return;
    const bool switched = makeContextCurrent();
    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* made = nullptr;
    if (mpv().renderContextCreate(&made, player_->handle(), params) >= 0) {
        context_ = made;
        // With advanced control the core may wait for an update: set the callback at once.
        mpv().renderContextSetUpdateCallback(context_, &MpvVideoSurface::onUpdate, this);
    }
    pictureDue_ = true;
    if (switched) doneCurrent();
    update();
}

void MpvVideoSurface::releaseRenderContext() {
    if (!context_) return;
    mpv_render_context* context = context_;
    context_ = nullptr;
    const bool switched = makeContextCurrent();
    // After these return libmpv calls onUpdate no more.
    mpv().renderContextSetUpdateCallback(context, nullptr, nullptr);
    mpv().renderContextFree(context);
    if (switched) doneCurrent();
    frameRendered_ = false;
    pictureDue_ = true;
    update();
}

void MpvVideoSurface::onUpdate(void* self) {
    auto* surface = static_cast<MpvVideoSurface*>(self);
    if (!surface->updatePending_.exchange(true))
        QMetaObject::invokeMethod(surface, "processUpdate", Qt::QueuedConnection);
}

void MpvVideoSurface::processUpdate() {
    updatePending_ = false;
    if (!context_) return;
    const bool switched = makeContextCurrent();
    // Advanced control: every callback must lead here, even when no new frame is due.
    const uint64_t flags = mpv().renderContextUpdate(context_);
    if (switched) doneCurrent();
    if (flags & MPV_RENDER_UPDATE_FRAME) {
        pictureDue_ = true;
        update();
    }
}

void MpvVideoSurface::paintGL() {
    const qreal ratio = devicePixelRatioF();
    const int w = qRound(width() * ratio);
    const int h = qRound(height() * ratio);
    if (!context_) {
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
        renderedSize_ = QSize();
        return;
    }
    pictureDue_ = false;
    renderedSize_ = QSize(w, h);
    renderedSinceSwap_ = true;
    mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), w, h, 0};
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_frame_info info{0, 0};
    mpv_render_param infoParams[] = {{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    const bool mediaFrame = mpv().renderContextGetInfo(context_, infoParams[0]) >= 0 &&
                            (info.flags & MPV_RENDER_FRAME_INFO_PRESENT);
    mpv().renderContextRender(context_, params);
    frameRendered_ = frameRendered_ || mediaFrame;
}

void MpvVideoSurface::paintEvent(QPaintEvent* event) {
    // The framebuffer still holds libmpv's last picture, and the window composes it as it is.
    const qreal ratio = devicePixelRatioF();
    if (context_ && !pictureDue_ && renderedSize_ == QSize(qRound(width() * ratio), qRound(height() * ratio))) return;
    QOpenGLWidget::paintEvent(event);
}

void MpvVideoSurface::onFrameSwapped() {
    if (!context_ || !renderedSinceSwap_) return;
    renderedSinceSwap_ = false;
    mpv().renderContextReportSwap(context_);
    if (!frameRendered_) return;
    frameRendered_ = false;
    emit frameDrawn();
}
