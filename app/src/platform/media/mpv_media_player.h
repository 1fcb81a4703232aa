#pragma once

#include "platform/media/media_player.h"
#include "platform/media/mpv_render_target.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
class MpvVideoSurface;

// The media player over libmpv's client API.
//
// The UI thread is also the thread that renders the picture (MpvVideoSurface), and a render
// thread must never wait for the mpv core or the core can deadlock on it. So after creation
// every request goes out asynchronously, one at a time: the next is sent when libmpv has
// answered the previous one, which keeps them in the order they were made. State arrives as
// observed properties through the wakeup callback, which is marshalled to the UI thread.
//
// dispose() frees the render contexts on the UI thread (libmpv wants them gone before the
// core) and leaves the core's shutdown, which waits for a stream still being opened, to a
// release worker; the application waits for those as it ends.
class MpvMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit MpvMediaPlayer(const MediaPlayerConfiguration& configuration = {}, QObject* parent = nullptr);
    ~MpvMediaPlayer() override;

    // Prepares the process for libmpv: it refuses to start unless numbers are formatted the C
    // way, and Qt's start changes the C locale.
    static void initializeFacility();

    // False when libmpv could not be started; such a player behaves like a disposed one.
    bool isValid() const { return handle_ != nullptr; }

    void open(const Media& media) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(MediaTime position) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void setSubtitleTrack(const MediaTrack& track) override;
    void setAudioTrack(const MediaTrack& track) override;
    void setPlaylistMode(PlaylistMode mode) override;
    void setSubtitlesShown(bool shown) override;
    void dispose() override;
    bool isDisposed() const override { return disposed_; }
    const MediaPlayerState& state() const override { return state_; }
    VideoSurface* createVideoSurface(QWidget* parent) override;

    // libmpv cores released by dispose() whose shutdown (with the render context) is still
    // running off the UI thread.
    static int releasesInProgress();

    // The largest picture the decoder accepts, in pixels: 8K (8192 x 4320). A stream declaring
    // larger frames fails like one that cannot be decoded, instead of taking hundreds of MB.
    static constexpr qint64 kMaxFramePixels = 8192ll * 4320;

    // Only StreamSchemes addresses are opened; anything else (local files, mpv's own
    // protocols) is refused like an address that does not answer.
    static bool isAllowedAddress(const QString& uri);

    // For the video surfaces: the picture goes to the newest surface that can draw it; when
    // that one goes away, the newest remaining one takes it back.
    mpv_handle* handle() const { return handle_; }
    void surfaceReady(MpvVideoSurface* surface);
    // The surface is going, or lost its GL context.
    void surfaceGone(MpvVideoSurface* surface);
    // Where libmpv draws the picture; null until a surface could draw and after dispose().
    MpvRenderTarget* renderTarget() const { return target_.get(); }

private:
    enum Property : quint64 {
        pPause = 1, pIdleActive, pEofReached, pPausedForCache, pTimePos, pDuration, pVolume, pWidth,
        pHeight, pTrackList, pAid, pSid, pVid, pSubText,
    };
    struct Request {
        std::function<int(mpv_handle*, quint64 id)> send;
        bool load = false;
        std::function<void()> done;  // after libmpv answered (or refused at once)
    };

    void enqueue(std::function<int(mpv_handle*, quint64 id)> send, bool load = false, std::function<void()> done = {});
    void sendNext();
    void setProperty(const char* name, const QString& value, std::function<void()> done = {});
    void setFlag(const char* name, bool value);
    void setDouble(const char* name, double value);
    void command(const QStringList& args, bool load = false);
    void setHeaderFields(const QList<QByteArray>& fields);

    static void onWakeup(void* self);
    Q_INVOKABLE void drainEvents();
    void handleEvent(const mpv_event& event);
    void handleProperty(quint64 id, const void* property);
    void readTrackList(const void* node);
    void updateDerived();
    void showPictureSubtitles();
    MediaTrack findTrack(const QList<MediaTrack>& list, const QString& id) const;
    void destroyHandle();
    void checkProgress();
    void noteProgress();
    void sendSeek(MediaTime position);
    void fileStarted();
    void fileLoaded();
    void giveToNewest();
    void showOn(MpvVideoSurface* surface);
    void moveTargetTo(MpvVideoSurface* surface);
    void setVideoOutputOnTarget(bool on);
    void onFrameDue();

    MediaPlayerConfiguration configuration_;
    mpv_handle* handle_ = nullptr;
    bool disposed_ = false;
    std::atomic<bool> wakeupPending_{false};

    std::deque<Request> queue_;
    quint64 nextRequestId_ = 1000;
    quint64 inFlight_ = 0;
    bool inFlightIsLoad_ = false;
    std::function<void()> inFlightDone_;
    // Loads sent or queued whose reply has not come: until then, end-file and file-loaded
    // events are about the media before.
    int loadsInFlight_ = 0;

    // Raw libmpv state behind MediaPlayerState.
    bool pause_ = false;
    bool idleActive_ = true;
    bool eofReached_ = false;
    bool pausedForCache_ = false;
    bool loading_ = false;
    // The media last opened was refused: nothing plays until another one is opened.
    bool refused_ = false;
    bool awaitingStart_ = false;
    // From the new media's start until it is loaded: its position, duration and end are not
    // known yet, and what libmpv still reports of them belongs to the media before. A seek
    // asked meanwhile would be lost (libmpv only seeks in a loaded file) and waits here.
    bool awaitingLoad_ = false;
    std::optional<MediaTime> pendingSeek_;
    // The duration read once the media is loaded (libmpv sends no change for a duration equal
    // to the one it read before, as when the same media is opened again); 0 when none is due.
    quint64 durationQuery_ = 0;
    // The HTTP header fields last handed to libmpv (they stay set across loads).
    QList<QByteArray> headerFields_;
    bool headerFieldsSent_ = false;
    // Volume requests libmpv has not answered yet: its volume reports are older than they.
    int volumeSetsInFlight_ = 0;
    // Time since the media last moved (or could not be expected to: paused, buffering, ended).
    QElapsedTimer sinceProgress_;
    QTimer progressCheck_;
    bool stalled_ = false;
    // The media's values as libmpv last reported them; published unless they are stale.
    MediaPlayerState raw_;
    QString aid_ = QStringLiteral("auto");
    QString sid_ = QStringLiteral("auto");
    QString vid_;
    MediaPlayerState state_;
    // libmpv draws a picture subtitle track itself (sub-visibility); text tracks stay hidden
    // there, since the video view draws their lines in the user's style.
    bool subtitlesShown_ = true;
    bool libmpvDrawsSubtitles_ = false;

    // libmpv's video output is "libmpv" only while a surface shows the picture, "null"
    // otherwise: a media opened before any view exists keeps playing (with "libmpv" and nothing
    // drawing its frames libmpv would stop it) and still reports its picture size.
    bool usesRenderer_ = false;
    bool outputOnTarget_ = false;
    std::unique_ptr<MpvRenderTarget> target_;
    QList<QPointer<MpvVideoSurface>> surfaces_;
    QPointer<MpvVideoSurface> holder_;
    bool handingOver_ = false;
};
