#include "platform/media/mpv_media_player.h"

#include "platform/media/mpv_library.h"
#include "platform/media/mpv_video_surface.h"
#include "platform/media/plain_video_surface.h"
#include "platform/media/stream_schemes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QThreadPool>
#include <QUrl>

#include <mpv/client.h>

#include <clocale>
#include <cmath>

namespace {

// Only called with a handle, which only exists once libmpv is loaded.
const MpvLibrary& mpv() { return *MpvLibrary::get(); }

// Long enough for a slow panel's first answer; a server that never answers gives up well
// before the control bar's watchdog would.
constexpr const char* kNetworkTimeoutSeconds = "10";

QByteArray toUtf8(const QString& text) { return text.toUtf8(); }

MediaTime toMediaTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return MediaTime{0};
    return MediaTime{static_cast<qint64>(std::llround(seconds * 1e6))};
}

// A header field must stay one line: a line break in a stored agent would add header lines.
QString oneLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// libmpv's shutdown waits for every thread of the core, among them one that may still be
// opening a stream (a master playlist of thousands of variants takes seconds to give up). It
// runs here, never on the UI thread. The application waits for the pending ones as it ends.
QThreadPool& releaseWorker() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        qAddPostRoutine([] { releaseWorker().waitForDone(); });
        return made;
    }();
    return *pool;
}

std::atomic<int> pendingReleases{0};

// Subtitle formats made of pictures: libmpv's sub-text stays empty for them.
bool isPictureCodec(const QString& codec) {
    static const QStringList pictures = {QStringLiteral("hdmv_pgs_subtitle"), QStringLiteral("dvd_subtitle"),
                                         QStringLiteral("dvb_subtitle"), QStringLiteral("xsub")};
    return pictures.contains(codec);
}

QString nodeString(const mpv_node& node) {
    return node.format == MPV_FORMAT_STRING && node.u.string ? QString::fromUtf8(node.u.string) : QString();
}

}  // namespace

void MpvMediaPlayer::initializeFacility() { std::setlocale(LC_NUMERIC, "C"); }

MpvMediaPlayer::MpvMediaPlayer(const MediaPlayerConfiguration& configuration, QObject* parent)
    : MediaPlayer(parent), configuration_(configuration) {
    initializeFacility();
    // Without the library this player behaves like one whose core failed to start.
    if (!MpvLibrary::get()) {
        disposed_ = true;
        return;
    }
    handle_ = mpv().create();
    if (!handle_) {
        disposed_ = true;
        return;
    }
    const QByteArray buffer = QByteArray::number(configuration_.bufferSize);
    usesRenderer_ = configuration_.videoOutput == QLatin1String("libmpv");
    const QList<QPair<const char*, QByteArray>> options = {
        {"vo", usesRenderer_ ? QByteArray("null") : toUtf8(configuration_.videoOutput)},
        // Nothing here decodes in hardware, so no interop needs probing (it prints to stderr).
        {"gpu-hwdec-interop", "no"},
        {"ao", toUtf8(configuration_.audioOutput)},
        {"idle", "yes"},
        // At the end the last picture stays and the media can be played again from the start.
        {"keep-open", "yes"},
        {"demuxer-max-bytes", buffer},
        {"demuxer-max-back-bytes", buffer},
        // The demuxer buffers bound the packets, not the pictures: a stream may declare frames
        // of any size and the decoder would allocate them.
        {"vd-lavc-o", "max_pixels=" + QByteArray::number(kMaxFramePixels)},
        {"ytdl", "no"},
        // libmpv hands each frame over when it is due instead of ahead of time: otherwise
        // drawing it waits on the UI thread until then, up to 50 ms a frame.
        {"video-timing-offset", "0"},
        {"network-timeout", kNetworkTimeoutSeconds},
        {"volume-max", "200"},
        // The video view draws subtitle lines itself, in the user's style.
        {"sub-visibility", "no"},
        {"config", "no"},
        {"load-scripts", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"terminal", "no"},
    };
    for (const auto& [name, value] : options) {
        if (qstrcmp(name, "ao") == 0 && value == "auto") continue;
        mpv().setOptionString(handle_, name, value.constData());
    }
    const QList<QPair<Property, QPair<const char*, mpv_format>>> observed = {
        {pPause, {"pause", MPV_FORMAT_FLAG}},
        {pIdleActive, {"idle-active", MPV_FORMAT_FLAG}},
        {pEofReached, {"eof-reached", MPV_FORMAT_FLAG}},
        {pPausedForCache, {"paused-for-cache", MPV_FORMAT_FLAG}},
        {pTimePos, {"time-pos", MPV_FORMAT_DOUBLE}},
        {pDuration, {"duration", MPV_FORMAT_DOUBLE}},
        {pVolume, {"volume", MPV_FORMAT_DOUBLE}},
        {pWidth, {"width", MPV_FORMAT_INT64}},
        {pHeight, {"height", MPV_FORMAT_INT64}},
        {pTrackList, {"track-list", MPV_FORMAT_NODE}},
        {pAid, {"aid", MPV_FORMAT_STRING}},
        {pSid, {"sid", MPV_FORMAT_STRING}},
        {pVid, {"vid", MPV_FORMAT_STRING}},
        {pSubText, {"sub-text", MPV_FORMAT_STRING}},
    };
    for (const auto& [id, property] : observed) mpv().observeProperty(handle_, id, property.first, property.second);
    if (mpv().initialize(handle_) < 0) {
        mpv().terminateDestroy(handle_);
        handle_ = nullptr;
        disposed_ = true;
        return;
    }
    mpv().setWakeupCallback(handle_, &MpvMediaPlayer::onWakeup, this);

    progressCheck_.setInterval(std::clamp<int>(int(configuration_.progressWindow.count() / 4), 50, 1000));
    connect(&progressCheck_, &QTimer::timeout, this, &MpvMediaPlayer::checkProgress);
    sinceProgress_.start();
}

int MpvMediaPlayer::releasesInProgress() { return pendingReleases.load() + MpvRenderTarget::releasesInProgress(); }

MpvMediaPlayer::~MpvMediaPlayer() { dispose(); }

bool MpvMediaPlayer::isAllowedAddress(const QString& uri) { return StreamSchemes::isStreamAddress(uri); }

// ---- requests ------------------------------------------------------------------------------

void MpvMediaPlayer::enqueue(std::function<int(mpv_handle*, quint64 id)> send, bool load, std::function<void()> done) {
    if (!handle_) return;
    if (load) ++loadsInFlight_;
    queue_.push_back(Request{std::move(send), load, std::move(done)});
    sendNext();
}

void MpvMediaPlayer::sendNext() {
    while (handle_ && !inFlight_ && !queue_.empty()) {
        Request request = std::move(queue_.front());
        queue_.pop_front();
        const quint64 id = ++nextRequestId_;
        if (request.send(handle_, id) >= 0) {
            inFlight_ = id;
            inFlightIsLoad_ = request.load;
            inFlightDone_ = std::move(request.done);
            continue;
        }
        if (request.done) request.done();
        if (request.load) {
            // No reply comes for a request libmpv refused; the load failed at once.
            --loadsInFlight_;
            if (loadsInFlight_ == 0) {
                loading_ = false;
                updateDerived();
            }
        }
    }
}

void MpvMediaPlayer::setProperty(const char* name, const QString& value, std::function<void()> done) {
    enqueue(
        [name, value = value.toUtf8()](mpv_handle* h, quint64 id) {
            const char* data = value.constData();
            return mpv().setPropertyAsync(h, id, name, MPV_FORMAT_STRING, &data);
        },
        false, std::move(done));
}

void MpvMediaPlayer::setFlag(const char* name, bool value) {
    enqueue([name, value](mpv_handle* h, quint64 id) {
        int flag = value ? 1 : 0;
        return mpv().setPropertyAsync(h, id, name, MPV_FORMAT_FLAG, &flag);
    });
}

void MpvMediaPlayer::setDouble(const char* name, double value) {
    enqueue([name, value](mpv_handle* h, quint64 id) {
        double data = value;
        return mpv().setPropertyAsync(h, id, name, MPV_FORMAT_DOUBLE, &data);
    });
}

void MpvMediaPlayer::command(const QStringList& args, bool load) {
    QList<QByteArray> encoded;
    for (const QString& arg : args) encoded.append(arg.toUtf8());
    enqueue([encoded](mpv_handle* h, quint64 id) {
        std::vector<const char*> argv;
        for (const QByteArray& arg : encoded) argv.push_back(arg.constData());
        argv.push_back(nullptr);
        return mpv().commandAsync(h, id, argv.data());
    }, load);
}

// ---- operations ----------------------------------------------------------------------------

void MpvMediaPlayer::open(const Media& media) {
    if (!handle_) return;
    state_.playlist = {media};
    pause_ = false;
    noteProgress();
    progressCheck_.start();
    // Until the new media starts, what libmpv reports is about the one before.
    awaitingStart_ = true;
    awaitingLoad_ = false;
    pendingSeek_.reset();
    durationQuery_ = 0;

    refused_ = !isAllowedAddress(media.uri);
    if (refused_) {
        // Stop what played before, and read like an address that does not answer, also when a
        // new core's first report of its idle state ("not idle yet") comes only afterwards.
        loading_ = false;
        idleActive_ = true;
        command({QStringLiteral("stop")});
        updateDerived();
        return;
    }

    QList<QByteArray> fields;
    for (auto it = media.httpHeaders.cbegin(); it != media.httpHeaders.cend(); ++it)
        fields.append(oneLine(it.key() + QStringLiteral(": ") + it.value()).toUtf8());
    // Every request before the load waits for libmpv's answer, which comes through the UI
    // thread's event loop, behind whatever paint is under way: the fields go out only when
    // they change (a channel switch sends the same agent every time).
    if (!headerFieldsSent_ || fields != headerFields_) setHeaderFields(fields);
    loading_ = true;
    command({QStringLiteral("loadfile"), media.uri, QStringLiteral("replace")}, true);
    // After the load, so as not to hold it back: a media opened while paused (as libmpv leaves
    // one that reached its end) shows its first picture all the same and plays from here.
    setFlag("pause", false);
    updateDerived();
}

void MpvMediaPlayer::setHeaderFields(const QList<QByteArray>& fields) {
    headerFields_ = fields;
    headerFieldsSent_ = true;
    // A string property would be split at commas, so one agent could become two header lines.
    enqueue([fields](mpv_handle* h, quint64 id) {
        std::vector<mpv_node> items(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            items[i].format = MPV_FORMAT_STRING;
            items[i].u.string = const_cast<char*>(fields[i].constData());
        }
        mpv_node_list list{static_cast<int>(items.size()), items.data(), nullptr};
        mpv_node node;
        node.format = MPV_FORMAT_NODE_ARRAY;
        node.u.list = &list;
        return mpv().setPropertyAsync(h, id, "http-header-fields", MPV_FORMAT_NODE, &node);
    });
}

void MpvMediaPlayer::play() {
    if (!handle_) return;
    pause_ = false;
    setFlag("pause", false);
    updateDerived();
}

void MpvMediaPlayer::pause() {
    if (!handle_) return;
    pause_ = true;
    setFlag("pause", true);
    updateDerived();
}

void MpvMediaPlayer::playOrPause() {
    if (!handle_) return;
    if (state_.completed) {
        // libmpv does not always pause at the end (it keeps playing "into" the end), so a
        // toggle there could pause the restarted media: restart and play outright.
        command({QStringLiteral("seek"), QStringLiteral("0"), QStringLiteral("absolute")});
        pause_ = false;
        setFlag("pause", false);
        updateDerived();
        return;
    }
    command({QStringLiteral("cycle"), QStringLiteral("pause")});
}

void MpvMediaPlayer::seek(MediaTime position) {
    if (!handle_) return;
    noteProgress();
    if (awaitingStart_ || awaitingLoad_) {
        pendingSeek_ = position;
        return;
    }
    sendSeek(position);
}

void MpvMediaPlayer::sendSeek(MediaTime position) {
    const double seconds = std::max<qint64>(0, position.count()) / 1e6;
    command({QStringLiteral("seek"), QString::number(seconds, 'f', 6), QStringLiteral("absolute")});
}

void MpvMediaPlayer::setRate(double rate) {
    if (!handle_ || !(rate > 0) || !std::isfinite(rate)) return;
    setDouble("speed", rate);
}

void MpvMediaPlayer::setVolume(double volume) {
    if (!handle_ || !std::isfinite(volume)) return;
    // The volume reads what was asked at once: a second step in the same turn goes on from it,
    // and what libmpv reports of the steps before it is not shown in between.
    const double asked = std::clamp(volume, 0.0, 200.0);
    state_.volume = asked;
    ++volumeSetsInFlight_;
    enqueue(
        [asked](mpv_handle* h, quint64 id) {
            double data = asked;
            return mpv().setPropertyAsync(h, id, "volume", MPV_FORMAT_DOUBLE, &data);
        },
        false, [this] { --volumeSetsInFlight_; });
}

void MpvMediaPlayer::setSubtitleTrack(const MediaTrack& track) {
    if (!handle_ || track.id.isEmpty()) return;
    setProperty("sid", track.id);
}

void MpvMediaPlayer::setAudioTrack(const MediaTrack& track) {
    if (!handle_ || track.id.isEmpty()) return;
    setProperty("aid", track.id);
}

void MpvMediaPlayer::setSubtitlesShown(bool shown) {
    if (!handle_) return;
    subtitlesShown_ = shown;
    showPictureSubtitles();
}

void MpvMediaPlayer::showPictureSubtitles() {
    const bool draws = subtitlesShown_ && state_.track.subtitle.picture;
    if (draws == libmpvDrawsSubtitles_ || !handle_) return;
    libmpvDrawsSubtitles_ = draws;
    setFlag("sub-visibility", draws);
}

void MpvMediaPlayer::setPlaylistMode(PlaylistMode mode) {
    if (!handle_) return;
    setProperty("loop-file", QStringLiteral("no"));
    setProperty("loop-playlist", mode == PlaylistMode::loop ? QStringLiteral("yes") : QStringLiteral("no"));
}

void MpvMediaPlayer::dispose() {
    if (disposed_ && !handle_) return;
    disposed_ = true;
    // The surfaces go black; the render context and then the core are freed off the UI thread
    // (libmpv requires that order, and the first waits for the core to stop its video output).
    const auto surfaces = surfaces_;
    surfaces_.clear();
    holder_.clear();
    for (const auto& surface : surfaces) {
        if (!surface) continue;
        surface->setShowsPicture(false);
        // The view behind it is black: nothing of this player is drawn again.
        surface->hide();
    }
    destroyHandle();
    queue_.clear();
    inFlight_ = 0;
    inFlightDone_ = nullptr;
    volumeSetsInFlight_ = 0;
    loadsInFlight_ = 0;
    awaitingStart_ = false;
    awaitingLoad_ = false;
    pendingSeek_.reset();
    durationQuery_ = 0;
    progressCheck_.stop();
    stalled_ = false;
    state_ = MediaPlayerState{};
    raw_ = MediaPlayerState{};
}

void MpvMediaPlayer::destroyHandle() {
    if (!handle_) return;
    mpv_handle* handle = handle_;
    handle_ = nullptr;
    // After this returns libmpv calls the wakeup callback no more.
    mpv().setWakeupCallback(handle, nullptr, nullptr);
    if (target_) {
        MpvRenderTarget::release(std::move(target_), handle);
        return;
    }
    ++pendingReleases;
    releaseWorker().start([handle] {
        mpv().terminateDestroy(handle);
        --pendingReleases;
    });
}

void MpvMediaPlayer::noteProgress() {
    sinceProgress_.restart();
    stalled_ = false;
}

void MpvMediaPlayer::checkProgress() {
    if (!handle_) return;
    const bool idle = refused_ || (loading_ ? false : idleActive_);
    const bool couldMove = !idle && !pause_ && !eofReached_ && !pausedForCache_;
    if (!couldMove) {
        // Paused, waiting for data, ended or failed: the window starts again when it plays.
        noteProgress();
        return;
    }
    if (stalled_ || sinceProgress_.elapsed() < configuration_.progressWindow.count()) return;
    stalled_ = true;
    updateDerived();
}

VideoSurface* MpvMediaPlayer::createVideoSurface(QWidget* parent) {
    if (handle_ && configuration_.videoOutput == QLatin1String("libmpv") && MpvVideoSurface::platformSupported())
        return new MpvVideoSurface(this, parent);
    return new PlainVideoSurface(parent);
}

// ---- surfaces ------------------------------------------------------------------------------

void MpvMediaPlayer::surfaceReady(MpvVideoSurface* surface) {
    if (!handle_ || !usesRenderer_) return;
    surfaces_.removeAll(surface);
    surfaces_.removeAll(nullptr);
    surfaces_.append(surface);
    if (holder_ != surface) giveToNewest();
}

void MpvMediaPlayer::surfaceGone(MpvVideoSurface* surface) {
    surfaces_.removeAll(surface);
    surfaces_.removeAll(nullptr);
    if (holder_ != surface) return;
    holder_.clear();
    if (handle_) giveToNewest();
}

void MpvMediaPlayer::giveToNewest() {
    if (handingOver_) return;
    for (qsizetype i = surfaces_.size() - 1; i >= 0; --i) {
        MpvVideoSurface* surface = surfaces_[i];
        if (!surface || !surface->canDraw()) continue;
        if (target_ && !target_->sharesWith(surface->context())) {
            moveTargetTo(surface);
            return;
        }
        if (!target_) {
            target_ = MpvRenderTarget::create(handle_, surface->context());
            if (!target_) continue;
            connect(target_.get(), &MpvRenderTarget::frameDue, this, &MpvMediaPlayer::onFrameDue);
        }
        showOn(surface);
        return;
    }
    if (holder_) holder_->setShowsPicture(false);
    holder_.clear();
    setVideoOutputOnTarget(false);
}

void MpvMediaPlayer::showOn(MpvVideoSurface* surface) {
    if (holder_ && holder_ != surface) holder_->setShowsPicture(false);
    holder_ = surface;
    surface->setShowsPicture(true);
    setVideoOutputOnTarget(true);
}

void MpvMediaPlayer::moveTargetTo(MpvVideoSurface*) {
    // The surface's context shares no objects with the target's (it sits in another window):
    // the target is made anew beside it. The video output comes off the old target first, so
    // freeing it neither waits for the core nor drops the video track.
    handingOver_ = true;
    if (holder_) holder_->setShowsPicture(false);
    holder_.clear();
    outputOnTarget_ = false;
    setProperty("vo", QStringLiteral("null"), [this] {
        handingOver_ = false;
        target_.reset();
        if (handle_) giveToNewest();
    });
}

void MpvMediaPlayer::setVideoOutputOnTarget(bool on) {
    if (on == outputOnTarget_ || !handle_) return;
    outputOnTarget_ = on;
    setProperty("vo", on ? QStringLiteral("libmpv") : QStringLiteral("null"));
}

void MpvMediaPlayer::onFrameDue() {
    if (holder_) {
        holder_->pictureDue();
        return;
    }
    // No surface shows the picture while the video output comes off the target: the frame is
    // drawn anyway, so libmpv's output does not wait for it.
    if (!target_) return;
    const MpvRenderTarget::Picture picture = target_->render(QSize(16, 16));
    // render() leaves the target's own context current.
    if (QOpenGLContext* gl = QOpenGLContext::currentContext()) {
        if (picture.fence) gl->extraFunctions()->glDeleteSync(static_cast<GLsync>(picture.fence));
        gl->doneCurrent();
    }
    target_->reportSwap();
}

// ---- events --------------------------------------------------------------------------------

void MpvMediaPlayer::onWakeup(void* self) {
    auto* player = static_cast<MpvMediaPlayer*>(self);
    if (!player->wakeupPending_.exchange(true))
        QMetaObject::invokeMethod(player, "drainEvents", Qt::QueuedConnection);
}

void MpvMediaPlayer::drainEvents() {
    wakeupPending_ = false;
    while (handle_) {
        mpv_event* event = mpv().waitEvent(handle_, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) break;
        handleEvent(*event);
    }
}

void MpvMediaPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
        case MPV_EVENT_COMMAND_REPLY:
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (event.reply_userdata == inFlight_) {
                inFlight_ = 0;
                if (auto done = std::move(inFlightDone_)) {
                    inFlightDone_ = nullptr;
                    done();
                    if (!handle_) return;
                }
                if (inFlightIsLoad_) {
                    inFlightIsLoad_ = false;
                    --loadsInFlight_;
                    if (loadsInFlight_ == 0 && event.error < 0) {
                        loading_ = false;
                        updateDerived();
                    }
                }
                sendNext();
            }
            break;
        case MPV_EVENT_START_FILE:
            if (loadsInFlight_ == 0 && awaitingStart_) {
                fileStarted();
                updateDerived();
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            if (loadsInFlight_ == 0) {
                loading_ = false;
                if (awaitingStart_) fileStarted();
                if (awaitingLoad_) fileLoaded();
                updateDerived();
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event.data);
            if (loadsInFlight_ == 0 && end && end->reason == MPV_END_FILE_REASON_ERROR) {
                loading_ = false;
                idleActive_ = true;
                awaitingLoad_ = false;
                pendingSeek_.reset();
                updateDerived();
            }
            break;
        }
        case MPV_EVENT_GET_PROPERTY_REPLY:
            if (durationQuery_ && event.reply_userdata == durationQuery_) {
                durationQuery_ = 0;
                if (event.error >= 0) handleProperty(pDuration, event.data);
            }
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            handleProperty(event.reply_userdata, event.data);
            break;
        default:
            break;
    }
}

void MpvMediaPlayer::fileStarted() {
    awaitingStart_ = false;
    awaitingLoad_ = true;
    // keep-open leaves the media before in place until the new one has started, and libmpv
    // reports what it still has of it (an end, its position) even after the start.
    raw_.position = MediaTime{0};
    raw_.duration = MediaTime{0};
    raw_.subtitleText.clear();
    eofReached_ = false;
}

void MpvMediaPlayer::fileLoaded() {
    awaitingLoad_ = false;
    durationQuery_ = ++nextRequestId_;
    if (mpv().getPropertyAsync(handle_, durationQuery_, "duration", MPV_FORMAT_DOUBLE) < 0) durationQuery_ = 0;
    if (pendingSeek_) {
        const MediaTime position = *pendingSeek_;
        pendingSeek_.reset();
        sendSeek(position);
    }
}

void MpvMediaPlayer::handleProperty(quint64 id, const void* data) {
    const auto* property = static_cast<const mpv_event_property*>(data);
    if (!property) return;
    // Between the start and the load these may still be the media before's.
    if (awaitingLoad_ && (id == pTimePos || id == pDuration || id == pEofReached)) return;
    const bool has = property->format != MPV_FORMAT_NONE && property->data;
    auto flag = [&] { return has && property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) != 0; };
    auto real = [&] { return has && property->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property->data) : 0.0; };
    auto text = [&] {
        return has && property->format == MPV_FORMAT_STRING ? QString::fromUtf8(*static_cast<char**>(property->data))
                                                            : QString();
    };
    auto integer = [&]() -> std::optional<int> {
        if (!has || property->format != MPV_FORMAT_INT64) return std::nullopt;
        return static_cast<int>(*static_cast<int64_t*>(property->data));
    };

    switch (static_cast<Property>(id)) {
        case pPause: pause_ = flag(); break;
        case pIdleActive: idleActive_ = flag(); break;
        case pEofReached: eofReached_ = flag(); break;
        case pPausedForCache: pausedForCache_ = flag(); break;
        case pTimePos: {
            const MediaTime position = toMediaTime(real());
            if (position != raw_.position) noteProgress();
            raw_.position = position;
            break;
        }
        case pDuration:
            raw_.duration = toMediaTime(real());
            durationQuery_ = 0;
            break;
        case pVolume:
            if (has && volumeSetsInFlight_ == 0) state_.volume = real();
            return;
        case pWidth: raw_.width = integer(); break;
        case pHeight: raw_.height = integer(); break;
        case pTrackList: readTrackList(has && property->format == MPV_FORMAT_NODE ? property->data : nullptr); break;
        case pAid: aid_ = has ? text() : QStringLiteral("auto"); break;
        case pSid: sid_ = has ? text() : QStringLiteral("auto"); break;
        case pVid: vid_ = text(); return;
        case pSubText: raw_.subtitleText = text(); break;
    }
    updateDerived();
}

void MpvMediaPlayer::readTrackList(const void* data) {
    MediaTracks tracks;
    const auto* node = static_cast<const mpv_node*>(data);
    if (node && node->format == MPV_FORMAT_NODE_ARRAY && node->u.list) {
        for (int i = 0; i < node->u.list->num; ++i) {
            const mpv_node& item = node->u.list->values[i];
            if (item.format != MPV_FORMAT_NODE_MAP || !item.u.list) continue;
            MediaTrack track;
            QString type;
            QString codec;
            for (int k = 0; k < item.u.list->num; ++k) {
                const char* key = item.u.list->keys[k];
                const mpv_node& value = item.u.list->values[k];
                if (qstrcmp(key, "id") == 0 && value.format == MPV_FORMAT_INT64)
                    track.id = QString::number(value.u.int64);
                else if (qstrcmp(key, "type") == 0)
                    type = nodeString(value);
                else if (qstrcmp(key, "title") == 0)
                    track.title = nodeString(value);
                else if (qstrcmp(key, "lang") == 0)
                    track.language = nodeString(value);
                else if (qstrcmp(key, "codec") == 0)
                    codec = nodeString(value);
            }
            if (track.id.isEmpty()) continue;
            if (type == QLatin1String("audio")) {
                tracks.audio.append(track);
            } else if (type == QLatin1String("sub")) {
                track.picture = isPictureCodec(codec);
                tracks.subtitle.append(track);
            }
        }
    }
    raw_.tracks = tracks;
}

MediaTrack MpvMediaPlayer::findTrack(const QList<MediaTrack>& list, const QString& id) const {
    if (id.isEmpty() || id == QLatin1String("auto")) return MediaTrack::autoTrack();
    for (const MediaTrack& track : list)
        if (track.id == id) return track;
    return MediaTrack{id, {}, {}, false};
}

void MpvMediaPlayer::updateDerived() {
    const MediaPlayerState before = state_;
    const MediaPlayerState fresh;
    const bool stale = awaitingStart_;
    state_.position = stale ? fresh.position : raw_.position;
    state_.duration = stale ? fresh.duration : raw_.duration;
    state_.width = stale ? fresh.width : raw_.width;
    state_.height = stale ? fresh.height : raw_.height;
    state_.tracks = stale ? fresh.tracks : raw_.tracks;
    state_.subtitleText = stale ? fresh.subtitleText : raw_.subtitleText;
    state_.track.audio = stale ? fresh.track.audio : findTrack(state_.tracks.audio, aid_);
    state_.track.subtitle = stale ? fresh.track.subtitle : findTrack(state_.tracks.subtitle, sid_);

    // Playing means frames are moving or about to: a stream that is still opening counts (the
    // watchdog tells it apart by its duration), a stalled one does not.
    const bool eof = !stale && eofReached_;
    const bool idle = refused_ || (loading_ ? false : idleActive_);
    state_.buffering = !stale && pausedForCache_;
    state_.playing = !idle && !pause_ && !eof && !state_.buffering && !stalled_;
    state_.completed = eof;

    if (state_.track.subtitle.picture != before.track.subtitle.picture) showPictureSubtitles();

    // Listeners may dispose the player: stop at once when one did.
    if (state_.completed != before.completed) emit completed(state_.completed);
    if (disposed_) return;
    if (state_.buffering != before.buffering) emit buffering(state_.buffering);
    if (disposed_) return;
    if (state_.position != before.position) emit position(state_.position);
    if (disposed_) return;
    if (state_.width != before.width || state_.height != before.height) emit videoSizeChanged();
    if (disposed_) return;
    if (state_.subtitleText != before.subtitleText) emit subtitleTextChanged(state_.subtitleText);
}
