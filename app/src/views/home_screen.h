#pragma once

#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "shared/extensions/after_layout_mixin.h"
#include "views/home_callbacks.h"
#include "views/home_content_screens.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class BackgroundWidget;
class HomeMenuView;
class QTimer;

// The main screen: the page frame with the menu on the left and one content area beside it,
// which shows the screen of the chosen menu entry. Choosing the entry whose screen is already
// shown keeps that screen as it is.
//
// The background shows the cover of the item the content screen selected, 400 ms after the
// selection stopped changing, while the search, home, series or catch-up entry is chosen.
//
// Escape (also after a content screen handled it) and every request to close the window ask
// the exit question. After its first frame the screen asks once whether to update when a
// newer version is known.
class HomeScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kCoverDelayMs = 400;
    // Between clearing the search texts and changing the content area.
    static constexpr int kClickPauseMs = 50;
    static constexpr int kMenuInset = 90;
    static constexpr int kRightInset = 30;
    static constexpr int kUpdateQuestionHeight = 300;
    static constexpr const char* kDefaultBackground = "assets/images/bg_settings.png";
    static constexpr const char* kPlaylistBackground = "assets/images/bg_playlist.png";

    explicit HomeScreen(QWidget* parent = nullptr);
    ~HomeScreen() override;

    // The action of menu entry `index` (HomeMenuView::Entry).
    void onClick(int index);
    // The cover rule: see the class comment.
    void setCoverImage(const QString& url);
    void enableKeyboard() {}
    // The exit question (one at a time).
    void onExit();
    PageHandle showAccountInfo();

    int currentIndex() const { return currentIndex_; }
    QWidget* contentView() const { return contentView_; }
    QString coverImage() const { return coverImage_; }
    QString backgroundImage() const { return backgroundImage_; }
    bool isExitAsked() const { return isExitAsked_; }
    bool isMenuExpanded() const { return isMenuExpanded_; }
    bool isMenuVisible() const { return isMenuVisible_; }
    // The account dialog's expiry text as of the last rebuild.
    QString playlistExpiry() const { return playlistExpiry_; }

    HomeMenuView* menu() const { return menu_; }
    BackgroundWidget* frame() const { return frame_; }
    QWidget* contentArea() const { return contentArea_; }
    // What the screens of the content area are given.
    HomeCallbacks callbacks();

protected:
    void afterFirstLayout() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyEntry(int index);
    // Shows the screen of `kind`, keeping the current one when it is of that kind already.
    void showContent(HomeContentScreens::Kind kind, ContentsType contentType = ContentsType::none);
    void setContentView(QWidget* view, std::optional<HomeContentScreens::Kind> kind);
    void rebuild();
    void refreshPlaylistExpiry();
    void placeLayers();
    void reportWhenLoaded();

    BackgroundWidget* frame_;
    QWidget* body_;
    QWidget* contentArea_;
    HomeMenuView* menu_;
    QPointer<QWidget> contentView_;
    std::optional<HomeContentScreens::Kind> contentKind_;

    int currentIndex_ = 1;
    QString coverImage_;
    QString backgroundImage_ = QString::fromLatin1(kDefaultBackground);
    std::optional<QString> pendingCover_;
    QTimer* coverTimer_;
    QString timerCover_;
    bool isExitAsked_ = false;
    bool isMenuExpanded_ = false;
    bool isMenuVisible_ = true;
    QString playlistExpiry_;
};
