#include "platform/media/mpv_render_target.h"

#include "platform/media/mpv_library.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThread>

#include <mpv/render_gl.h>

#include <map>
#include <utility>

namespace {

// Only called with a render context, which only exists once libmpv is loaded.
const MpvLibrary& mpv() { return *MpvLibrary::get(); }

void* procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

// The release threads still running, with the offscreen surface each one draws on (made and
// deleted on the UI thread, as Qt requires). Touched on the UI thread only.
std::map<QThread*, QOffscreenSurface*>& running() {
    static std::map<QThread*, QOffscreenSurface*> threads;
    return threads;
}
std::atomic<int> inProgress{0};

void finish(QThread* thread) {
    auto& threads = running();
    const auto found = threads.find(thread);
    if (found == threads.end()) return;
    thread->wait();
    delete found->second;
    delete thread;
    threads.erase(found);
    --inProgress;
}

// Lives on the UI thread: the finished signals of the release threads are queued to it.
QObject& home() {
    static QObject* object = [] {
        auto* made = new QObject;
        // The application waits for the releases still running as it ends, as it does for the
        // cores' shutdowns.
        qAddPostRoutine([] {
            while (!running().empty()) finish(running().begin()->first);
        });
        return made;
    }();
    return *object;
}

// Frees the render context, then the framebuffer and the texture, with `context` current on
// `offscreen` where it can be made so (the render context goes in any case). Runs on the
// thread that owns `context`.
void freeResources(QOpenGLContext* context, QOffscreenSurface* offscreen, mpv_render_context* render,
                   unsigned texture, unsigned framebuffer) {
    if (!context || !offscreen || !context->makeCurrent(offscreen)) {
        if (render) mpv().renderContextFree(render);
        return;
    }
    if (render) mpv().renderContextFree(render);
    QOpenGLFunctions* f = context->functions();
    if (framebuffer) f->glDeleteFramebuffers(1, &framebuffer);
    if (texture) f->glDeleteTextures(1, &texture);
    context->doneCurrent();
}

}  // namespace

std::unique_ptr<MpvRenderTarget> MpvRenderTarget::create(mpv_handle* handle, QOpenGLContext* share) {
    if (!handle || !share || !MpvLibrary::get()) return nullptr;
    std::unique_ptr<MpvRenderTarget> target(new MpvRenderTarget);
    target->offscreen_ = new QOffscreenSurface;
    target->offscreen_->setFormat(share->format());
    target->offscreen_->create();
    target->context_ = new QOpenGLContext;
    target->context_->setFormat(share->format());
    target->context_->setShareContext(share);
    if (!target->offscreen_->isValid() || !target->context_->create() ||
        !QOpenGLContext::areSharing(target->context_, share) || !target->makeCurrent())
        return nullptr;
    const QSurfaceFormat format = target->context_->format();
    target->canFence_ = format.version() >= qMakePair(3, 2) || target->context_->hasExtension("GL_ARB_sync") ||
                        (target->context_->isOpenGLES() && format.majorVersion() >= 3);

    mpv_opengl_init_params glInit{&procAddress, nullptr};
    int advanced = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* made = nullptr;
    const bool created = mpv().renderContextCreate(&made, handle, params) >= 0;
    target->context_->doneCurrent();
    if (!created) return nullptr;
    target->render_ = made;
    // With advanced control the core may wait for an update: set the callback at once.
    mpv().renderContextSetUpdateCallback(made, &MpvRenderTarget::onUpdate, target.get());
    return target;
}

MpvRenderTarget::~MpvRenderTarget() {
    // Only a target that never reached release() ends here with its context: its video output
    // is already off (or was never on), so the render context goes at once.
    if (render_) mpv().renderContextSetUpdateCallback(render_, nullptr, nullptr);
    freeResources(context_, offscreen_, render_, texture_, framebuffer_);
    delete context_;
    delete offscreen_;
}

bool MpvRenderTarget::makeCurrent() { return context_ && offscreen_ && context_->makeCurrent(offscreen_); }

bool MpvRenderTarget::sharesWith(QOpenGLContext* context) const {
    return context && context_ && QOpenGLContext::areSharing(context_, context);
}

void MpvRenderTarget::onUpdate(void* self) {
    auto* target = static_cast<MpvRenderTarget*>(self);
    if (!target->updatePending_.exchange(true))
        QMetaObject::invokeMethod(target, "processUpdate", Qt::QueuedConnection);
}

void MpvRenderTarget::processUpdate() {
    updatePending_ = false;
    if (!render_ || !makeCurrent()) return;
    // Advanced control: every callback must lead here, even when no new frame is due. The
    // core's requests served here may allocate GL buffers, hence the context.
    const uint64_t flags = mpv().renderContextUpdate(render_);
    context_->doneCurrent();
    if (flags & MPV_RENDER_UPDATE_FRAME) emit frameDue();
}

MpvRenderTarget::Picture MpvRenderTarget::render(QSize size) {
    Picture picture;
    if (!render_ || size.isEmpty() || !makeCurrent()) return picture;
    QOpenGLExtraFunctions* f = context_->extraFunctions();
    if (size != size_) {
        if (!texture_) f->glGenTextures(1, &texture_);
        if (!framebuffer_) f->glGenFramebuffers(1, &framebuffer_);
        f->glBindTexture(GL_TEXTURE_2D, texture_);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        size_ = size;
    }
    mpv_render_frame_info info{0, 0};
    mpv_render_param infoParam{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    picture.mediaFrame =
        mpv().renderContextGetInfo(render_, infoParam) >= 0 && (info.flags & MPV_RENDER_FRAME_INFO_PRESENT);
    mpv_opengl_fbo fbo{static_cast<int>(framebuffer_), size.width(), size.height(), GL_RGBA8};
    // The surfaces copy the texture into their framebuffers as it is, and a widget's
    // framebuffer is bottom-up like the default one.
    int flipY = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv().renderContextRender(render_, params);
    if (canFence_) {
        picture.fence = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        f->glFlush();
    } else {
        f->glFinish();
    }
    picture.texture = texture_;
    picture.size = size_;
    return picture;
}

void MpvRenderTarget::reportSwap() {
    if (render_) mpv().renderContextReportSwap(render_);
}

int MpvRenderTarget::releasesInProgress() { return inProgress.load(); }

void MpvRenderTarget::release(std::unique_ptr<MpvRenderTarget> target, mpv_handle* handle) {
    if (!target) return;
    if (target->render_) mpv().renderContextSetUpdateCallback(target->render_, nullptr, nullptr);
    QOpenGLContext* context = std::exchange(target->context_, nullptr);
    QOffscreenSurface* offscreen = std::exchange(target->offscreen_, nullptr);
    mpv_render_context* render = std::exchange(target->render_, nullptr);
    const unsigned texture = std::exchange(target->texture_, 0);
    const unsigned framebuffer = std::exchange(target->framebuffer_, 0);
    target.reset();
    if (context && QOpenGLContext::currentContext() == context) context->doneCurrent();

    ++inProgress;
    QThread* thread = QThread::create([context, offscreen, render, texture, framebuffer, handle] {
        // Freeing the render context waits here until the core has stopped its video output.
        freeResources(context, offscreen, render, texture, framebuffer);
        delete context;
        if (handle) mpv().terminateDestroy(handle);
    });
    thread->setObjectName(QStringLiteral("mpv release"));
    if (context) context->moveToThread(thread);
    running().emplace(thread, offscreen);
    QObject::connect(thread, &QThread::finished, &home(), [thread] { finish(thread); }, Qt::QueuedConnection);
    thread->start();
}
