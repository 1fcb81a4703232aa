#pragma once

#include "models/content_model.h"
#include "models/enums.h"
#include "models/episod_model.h"
#include "platform/media/media_player.h"
#include "platform/ui/page_handle.h"
#include "views/widgets/fresh_reports.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

class BackgroundWidget;
class PageGuard;
class PlayerControlBar;
class VideoView;

// The full-page player of one movie or one episode. It owns its media player, opens the
// item's stream, offers to resume from the saved position, lays the control bar over the
// video, keeps the continue-watching position when the user leaves or moves on, moves to the
// neighbouring movie of the category or episode of the season, and follows the bar's subtitle
// size, aspect and picture-in-picture choices. It closes when the bar goes back.
//
// The movie and series pages open it with
//   PlayerScreen::open(this, ContentsType::movie, movie);      // a ContentModelPtr
//   PlayerScreen::open(this, ContentsType::episod, episode);   // an EpisodModelPtr
// For an episode, the episodes state holder must hold its series with the episode's season
// selected (the strip and the next-episode rule read it).
class PlayerScreen : public QWidget {
    Q_OBJECT
public:
    using Item = std::variant<ContentModelPtr, EpisodModelPtr>;

    PlayerScreen(ContentsType kind, Item item, QWidget* parent = nullptr);
    ~PlayerScreen() override;

    // Pushes a player page on the navigator of `context`.
    static PageHandle open(QWidget* context, ContentsType kind, Item item);

    // How players are made: a libmpv player by default; tests and tools put in their own.
    using PlayerFactory = std::function<MediaPlayer*()>;
    static void setPlayerFactory(PlayerFactory factory);

    ContentsType contentType() const { return contentType_; }
    const Item& item() const { return item_; }
    QString itemId() const;
    QString playUrl() const { return playUrl_; }
    double progress() const { return progress_; }
    bool isResumeAsked() const { return isResumeAsked_; }
    bool isTitleBarVisible() const { return isTitleBarVisible_; }
    bool is4to3() const { return is4to3_; }
    double subtitleSize() const { return subtitleSize_; }
    // The last position the stream reported for the current item; a reload goes back to it.
    MediaTime lastPosition() const { return lastPosition_; }

    MediaPlayer* player() const { return player_; }
    VideoView* videoView() const { return view_; }
    PlayerControlBar* controlBar() const { return bar_; }
    BackgroundWidget* frame() const { return frame_; }
    // The resume question, while it is open.
    PageHandle resumeQuestion() const { return resumeQuestion_; }

    // The bar's requests, as the bar makes them. onSkip answers whether it moved to another
    // item (nothing at the ends of the category or season).
    bool onSkip(bool next, std::optional<int> index = std::nullopt);
    void reload();
    void addToContinue();
    // Stops the watchdog and disposes the player (the page closed).
    void release();

    // How long a screen that is not drawn waits before it opens its stream all the same.
    static constexpr int kOpenFallbackMs = 300;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init();
    void openCurrent();
    void showResumeAlert(MediaTime position);
    void onPosition(MediaTime position);
    void reportPosition(MediaTime position);
    PlayerControlBar* makeControlBar();
    void applySubtitles();
    void applyWidth();
    void close();

    ContentsType contentType_;
    Item item_;
    QString playUrl_;
    double progress_ = 0;
    bool isResumeAsked_ = false;
    bool isTitleBarVisible_ = true;
    bool is4to3_ = false;
    bool subtitleEnabled_ = true;
    double subtitleSize_ = 40;
    QColor subtitleColor_;
    QColor subtitleBackground_;
    MediaTime lastPosition_{0};
    FreshReports reports_;
    bool closing_ = false;
    bool started_ = false;
    qint64 reportedSecond_ = -1;

    PageGuard* guard_ = nullptr;
    MediaPlayer* player_ = nullptr;
    BackgroundWidget* frame_ = nullptr;
    VideoView* view_ = nullptr;
    PlayerControlBar* bar_ = nullptr;
    PageHandle resumeQuestion_;
};
