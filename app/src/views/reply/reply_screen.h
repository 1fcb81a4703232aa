#pragma once

#include "blocs/content/content_state.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/program_model.h"
#include "platform/ui/page_handle.h"
#include "shared/extensions/after_layout_mixin.h"
#include "views/reply/reply_days.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BackBtn;
class BackgroundWidget;
class CategoryList;
class ChannelList;
class ContentBloc;
class LoadingWidget;
class NavigationFlag;
class PageGuard;
class QStackedWidget;
class ReplyProgramDetail;
class ReplyProgramGrid;
class StyledLabel;
class TabStrip;

// The catch-up screen: the recorded programmes of a channel, a day at a time, and the full
// page that plays the one the user picks.
//
// Lists mode (no channel; the home screen's Catch Up entry): on the left the title "Catch Up"
// over the live categories that hold channels with catch-up and the channels with catch-up of
// the selected one; on the right the programme panel of the selected channel. Single-channel
// mode (the live TV screen's EPG button, a full page with the title bar): the programme panel
// alone, headed by a back button and "EPG".
//
// The programme panel: the channel's name, the highlighted programme (title, dated start and
// end, duration, description), the day tabs and the grid of the selected day. The mouse over a
// tile highlights it; a tap plays it in a ChannelPlayer page in programme mode, which finds the
// programme through the content state (`programs`, `selectedProgramIndex`) and steps within
// the day's grid. Back in the player closes that page; in lists mode it also clears the live
// search and selection, while the EPG page leaves the live screen beneath it as it was.
//
// Rules without a window: ReplyChannels (what the lists hold) and ReplyDays (the days and the
// grid of a day). The screen answers no keys of its own.
class ReplyScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kSelectCategoryDelayMs = 200;
    static constexpr int kScrollMs = 100;
    static constexpr int kPlayDelayMs = 50;
    static constexpr int kListsColumns = 3;
    static constexpr int kSingleColumns = 5;
    static constexpr QRgb kTabColor = 0xE2DF095B;
    static constexpr const char* kNoRecordingToast = "Unavailable to play the program";
    static constexpr const char* kBackground = "assets/images/background.png";

    // Lists mode without a channel; single-channel mode for `catchUpChannel`.
    explicit ReplyScreen(ChannelModelPtr catchUpChannel = nullptr, QWidget* parent = nullptr);
    ~ReplyScreen() override;

    // --- the operations the screen's controls run ----------------------------------------
    void selectCategory(int position);
    void selectChannel(int position);
    void selectDay(int position);
    // The mouse entered a tile: the detail block shows its programme.
    void highlightProgram(int position);
    void onClickProgram(int position);
    // Leaves the player page (`fromPlayer`) or, from the back button, the single-channel page.
    void goBack(bool fromPlayer);

    // --- what the screen shows -------------------------------------------------------------
    bool isSingleChannel() const { return isSingleChannel_; }
    const QList<CategoryModelPtr>& categories() const { return categories_; }
    QList<ChannelModelPtr> channels() const;
    int selectedCategoryIndex() const { return selectedCategoryIndex_; }
    int selectedChannelIndex() const { return selectedChannelIndex_; }
    const CategoryModelPtr& currentCategory() const { return currentCategory_; }
    const ChannelModelPtr& selectedChannel() const { return selectedChannel_; }
    bool needsRefresh() const { return needsRefresh_; }
    bool isLoading() const { return isLoading_; }
    bool isCategoryFocused() const { return isCategoryFocused_; }
    const QList<ProgramModelPtr>& programs() const { return programs_; }
    const QStringList& days() const { return split_.days; }
    int selectedDayIndex() const { return selectedDayIndex_; }
    const QList<ProgramModelPtr>& shownPrograms() const { return shownPrograms_; }
    int highlightedProgramIndex() const { return highlightedProgramIndex_; }
    // How many guide requests this screen sent.
    int programFetches() const { return fetches_; }

    // --- parts, for the tests and the benchmark -------------------------------------------
    BackgroundWidget* frame() const { return frame_; }
    LoadingWidget* loadingView() const { return loading_; }
    StyledLabel* titleLabel() const { return title_; }
    QWidget* listsView() const { return listsView_; }
    CategoryList* categoryList() const { return categoryList_; }
    ChannelList* channelList() const { return channelList_; }
    QWidget* programPanel() const { return programPanel_; }
    BackBtn* backButton() const { return backBtn_; }
    StyledLabel* channelTitle() const { return channelTitle_; }
    ReplyProgramDetail* detail() const { return detail_; }
    LoadingWidget* programLoadingView() const { return programLoading_; }
    TabStrip* dayTabs() const { return tabs_; }
    ReplyProgramGrid* grid() const { return grid_; }
    QWidget* daysView() const { return daysView_; }
    // The player page while it is open.
    PageHandle playerPage() const { return playerPage_; }

signals:
    // The lists were computed again from the content state.
    void listsRefreshed();
    // A guide fetch ended and its result (or its failure) is on screen.
    void programsShown();

protected:
    void afterFirstLayout() override;

private:
    ContentBloc* bloc();
    void attach();
    void onState(const ContentState& state);
    void getContentData(const ContentState& state);
    QCoro::Task<> loadProgram();
    void clearPrograms();
    void openPlayer();
    void showLists();
    void showPrograms();
    void showHighlighted();
    void retranslate();
    void reportLater();
    void report();

    ChannelModelPtr catchUpChannel_;
    bool isSingleChannel_ = false;
    QPointer<ContentBloc> bloc_;
    bool attached_ = false;
    PageGuard* guard_;
    PageGuard* programGuard_;
    NavigationFlag* navigation_;

    QList<CategoryModelPtr> categories_;
    QList<int> channelRows_;                  // positions in catalogue_, as listed
    QList<ChannelModelPtr> catalogue_;        // the content state's channels the rows point into
    QList<CategoryModelPtr> catalogueCategories_;
    int selectedCategoryIndex_ = -1;
    int selectedChannelIndex_ = -1;
    CategoryModelPtr currentCategory_;
    ChannelModelPtr selectedChannel_;
    QStringList lockedCategoryIds_;
    bool needsRefresh_ = true;
    bool isLoading_ = true;
    bool isCategoryFocused_ = true;
    QList<ProgramModelPtr> programs_;
    ReplyDays::Split split_;
    int selectedDayIndex_ = 0;
    QList<ProgramModelPtr> shownPrograms_;
    int highlightedProgramIndex_ = -1;
    int fetches_ = 0;
    PageHandle playerPage_;

    BackgroundWidget* frame_ = nullptr;
    QStackedWidget* bodyStack_ = nullptr;
    LoadingWidget* loading_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* leftPart_ = nullptr;
    StyledLabel* title_ = nullptr;
    QWidget* listsView_ = nullptr;
    CategoryList* categoryList_ = nullptr;
    ChannelList* channelList_ = nullptr;
    QWidget* programPanel_ = nullptr;
    BackBtn* backBtn_ = nullptr;
    StyledLabel* epgTitle_ = nullptr;
    StyledLabel* channelTitle_ = nullptr;
    ReplyProgramDetail* detail_ = nullptr;
    QStackedWidget* programArea_ = nullptr;
    LoadingWidget* programLoading_ = nullptr;
    QWidget* daysView_ = nullptr;
    QWidget* nothing_ = nullptr;
    TabStrip* tabs_ = nullptr;
    ReplyProgramGrid* grid_ = nullptr;
};
