#pragma once

#include "blocs/content/content_state.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/program_model.h"
#include "platform/ui/page_handle.h"
#include "shared/extensions/after_layout_mixin.h"
#include "views/channels/channel_lists.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class CategoryList;
class ChannelList;
class ChannelPlayer;
class ContentBloc;
class LoadingWidget;
class MediaPlayer;
class NavigationFlag;
class NormalBtn;
class PlayerControlBar;
class PageGuard;
class ProgramList;
class QLabel;
class QStackedLayout;
class QStackedWidget;
class SearchView;
class ElidedTitle;
class StyledLabel;

// The live TV screen of the home screen's content area: on the left the title "Live", the
// live categories with their search field and the channels of the current category with
// theirs; on the right the current channel's preview, its name and favourite mark, up to four
// programme rows (the one running now first), the EPG and favourite buttons. Selecting the
// current channel again, or tapping the preview, turns the whole screen into the full-screen
// player of the same stream (the home screen hides its menu meanwhile); the player's back
// returns.
//
// Lists come from the content state and are worked out by ChannelLists; the live selection is
// kept in the content state (so the search screen can preselect a channel). The screen owns
// one media player (64 MiB buffer) for the preview and the full screen alike and releases it
// when it closes. It answers no keys of its own: every key goes on to the home screen.
class ChannelsScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;
    static constexpr int kScrollMs = 100;
    static constexpr int kLeaveFullScreenDelayMs = 20;
    static constexpr int kLeaveScrollMs = 50;
    static constexpr int kPreviewProgrammes = 4;  // rows under the preview
    static constexpr int kCachedProgrammes = 10;  // the running one and nine following, for the bar
    static constexpr QRgb kButtonColor = 0xFFDF095C;

    // `onFullScreenToggle` runs on every entry into and exit from full screen.
    explicit ChannelsScreen(std::function<void()> onFullScreenToggle, QWidget* parent = nullptr);
    ~ChannelsScreen() override;

    // The page the EPG button opens for the current channel (the catch-up screen in its
    // single-channel mode registers it); without one the button does nothing.
    using CatchUpPage = std::function<QWidget*(const ChannelModelPtr& channel)>;
    static void setCatchUpPage(CatchUpPage make);

    // Opens on the channel of `channelId` (another screen's hand-over, e.g. a search result):
    // the screen finds it with its own rules, as ChannelLists::locate says, selects its
    // category and its row in the content state and plays it. A channel it does not show
    // (hidden category, unknown id) leaves the screen as it would open anyway. Call before
    // the screen receives the catalogue; the hand-over waits for a loaded one.
    void openChannel(const QString& channelId);
    // Where a live screen opened now would show that channel (same rules, the stored order,
    // hidden categories and sort of the current playlist); nothing when it would not show it.
    static std::optional<ChannelLists::Place> channelPlace(const ContentState& state, const QString& channelId);

    // --- the operations the screen's controls run ----------------------------------------
    void selectChannel(int position);
    void selectCategory(int position);
    void onSkip(bool next);
    void onPreviewTap();
    void onCatchUp();
    void toggleFavorite();
    void leaveFullScreen();

    // --- what the screen shows -------------------------------------------------------------
    const QList<CategoryModelPtr>& categories() const { return shown_.categories; }
    // The channels shown, in order.
    QList<ChannelModelPtr> channels() const;
    int selectedCategoryIndex() const { return selectedCategoryIndex_; }
    int selectedChannelIndex() const { return selectedChannelIndex_; }
    const CategoryModelPtr& currentCategory() const { return currentCategory_; }
    const ChannelModelPtr& currentChannel() const { return currentChannel_; }
    const QList<ProgramModelPtr>& programs() const { return programs_; }
    const ProgramModelPtr& currentProgram() const { return currentProgram_; }
    bool programsLoaded() const { return programsLoaded_; }
    bool inFullScreen() const { return inFullScreen_; }
    bool playEnabled() const { return playEnabled_; }
    bool needsRefresh() const { return needsRefresh_; }
    bool isFirstLoad() const { return isFirstLoad_; }
    ChannelLists::Sort sortType() const { return sortType_; }
    const QStringList& lockedCategoryIds() const { return lockedCategoryIds_; }
    const QStringList& categoryOrder() const { return shown_.categoryOrder; }

    // --- parts, for the tests and the benchmark -------------------------------------------
    MediaPlayer* player() const { return player_; }
    ChannelPlayer* channelPlayer() const { return channelPlayer_; }
    CategoryList* categoryList() const { return categoryList_; }
    ChannelList* channelList() const { return channelList_; }
    ProgramList* programList() const { return programList_; }
    SearchView* categorySearchView() const { return categorySearch_; }
    SearchView* channelSearchView() const { return channelSearch_; }
    LoadingWidget* loadingView() const { return loading_; }
    QWidget* browseView() const { return browse_; }
    QWidget* listArea() const { return listsView_; }
    QWidget* currentChannelPanel() const { return channelPanel_; }
    ElidedTitle* channelTitle() const { return channelTitle_; }
    QLabel* channelLikedMark() const { return likedMark_; }
    NormalBtn* epgButton() const { return epgButton_; }
    NormalBtn* favoriteButton() const { return favoriteButton_; }
    // The catch-up page while it is open.
    PageHandle catchUpPage() const { return catchUp_; }

signals:
    // The lists were computed again from the content state (the refresh rule ran).
    void listsRefreshed();
    // The programme rows changed (a guide reply was shown, or the rows were emptied).
    void programsChanged();

protected:
    void afterFirstLayout() override;

private:
    ContentBloc* bloc();
    void attach();
    void onState(const ContentState& state);
    void getContentData(const ContentState& state);
    static ChannelLists::Input inputFor(const ContentState& state, const QStringList& locked, ChannelLists::Sort sort);
    void takeHandOver(const ContentState& state);
    // Whether a tap on channel row `row` of the list shown would ask the parental PIN.
    bool asksPin(int row) const;
    void revealSelection();
    QCoro::Task<> getPrograms();
    void setCurrentChannel(const ChannelModelPtr& channel);
    void enterFullScreen();
    void addToRecent();
    void placePlayer();
    ChannelPlayer* ensurePlayer();
    void updatePlayer();
    void showPrograms();
    void showCurrentChannel();
    void showLists();
    void retranslate();
    void report();
    void reportLater();

    std::function<void()> onFullScreenToggle_;
    QPointer<ContentBloc> bloc_;
    bool attached_ = false;
    PageGuard* guard_;
    PageGuard* programGuard_;
    NavigationFlag* navigation_;

    ChannelLists rules_;
    ChannelLists::Result shown_;
    QList<ChannelModelPtr> shownChannels_;    // the catalogue the rows point into
    QList<CategoryModelPtr> shownCatalogue_;  // the live categories the lists came from
    int selectedCategoryIndex_ = -1;
    int selectedChannelIndex_ = -1;
    CategoryModelPtr currentCategory_;
    CategoryModelPtr chosenCategory_;  // the one the user opened here; null until then
    ChannelModelPtr currentChannel_;
    QList<ProgramModelPtr> programs_;
    ProgramModelPtr currentProgram_;
    QStringList lockedCategoryIds_;
    ChannelLists::Sort sortType_ = ChannelLists::Sort::byDefault;
    QString categorySearchText_;
    QString channelSearchText_;
    bool programsLoaded_ = false;
    bool isFirstLoad_ = true;
    bool playEnabled_ = true;
    bool needsRefresh_ = true;
    bool inFullScreen_ = false;
    bool firstFrameDrawn_ = false;
    bool listsShown_ = false;
    QString handOverId_;    // the channel another screen handed over, until it is placed
    bool handingOver_ = false;

    MediaPlayer* player_ = nullptr;
    ChannelPlayer* channelPlayer_ = nullptr;
    PageHandle catchUp_;
    QPointer<PlayerControlBar> reportedBar_;

    QStackedLayout* modes_ = nullptr;
    QWidget* browse_ = nullptr;
    QWidget* fullScreen_ = nullptr;
    StyledLabel* title_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    LoadingWidget* loading_ = nullptr;
    QWidget* listsView_ = nullptr;
    SearchView* categorySearch_ = nullptr;
    CategoryList* categoryList_ = nullptr;
    SearchView* channelSearch_ = nullptr;
    ChannelList* channelList_ = nullptr;
    QWidget* channelPanel_ = nullptr;
    QWidget* previewSlot_ = nullptr;
    ElidedTitle* channelTitle_ = nullptr;
    QLabel* likedMark_ = nullptr;
    ProgramList* programList_ = nullptr;
    NormalBtn* epgButton_ = nullptr;
    NormalBtn* favoriteButton_ = nullptr;
};
