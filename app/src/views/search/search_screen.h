#pragma once

#include "blocs/content/content_state.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "shared/extensions/after_layout_mixin.h"
#include "shared/widgets/record_list_model.h"
#include "views/search/search_cursor.h"
#include "views/search/search_filter.h"
#include "views/search/search_index.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class BackBtn;
class BackgroundWidget;
class ContentBloc;
class LoadingWidget;
class NavigationFlag;
class OrderByBtn;
class PageGuard;
class QScrollArea;
class QStackedLayout;
class QVariantAnimation;
class RecordListView;
class SearchChannelItem;
class SearchItem;
class SearchView;
class StyledLabel;

// Searches the selected playlist's live channels, movies and series by a text and shows the
// matches in up to three horizontal rows, one per kind; a tile opens the channel in the live
// TV screen (handed to the opener by onChangeScreen), a movie or series in its detail page,
// after the parental PIN where the names look adult.
//
// Two entries:
// - the home screen's Search entry (`isPushed` false): an empty text shows nothing, channels
//   are searched too;
// - the cast movies screen's Find Movie (`isPushed` true, `initialQuery` the movie's title): a
//   full page with a back control, no channel row, and an empty text lists every movie and
//   series.
//
// The screen owns no catalogue: it indexes the published one once (SearchIndex, on a worker
// for big accounts) and every keystroke filters that index (SearchFilter); a new catalogue is
// indexed and searched again, a favourite mark only repaints. Keys (arrows and Enter, on the
// key going down; see SearchCursor) move over the rows and open the selected tile; a key the
// search field uses for its text (Left and Right move its cursor) is left to the field.
class SearchScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kChannelSectionHeight = 200;
    static constexpr int kContentSectionHeight = 320;
    static constexpr int kChannelTileWidth = 250;
    static constexpr int kContentTileWidth = 200;
    static constexpr int kTileGap = 10;
    static constexpr int kHeadingHeight = 40;
    static constexpr int kFocusDelayMs = 50;
    static constexpr int kRowScrollMs = 200;
    static constexpr int kPageScrollMs = 200;
    static constexpr int kOrderScrollMs = 300;

    struct Params {
        bool isPushed = false;
        std::optional<QString> initialQuery;
        // Receives the screen to show instead of this one (the live TV screen of a channel).
        std::function<void(QWidget* screen)> onChangeScreen;
        // Handed to that live TV screen: it runs on every entry into and exit from its full
        // screen, as for the one the menu opens (the home screen hides its menu meanwhile).
        std::function<void()> onFullScreenToggle;
    };

    explicit SearchScreen(Params params, QWidget* parent = nullptr);
    ~SearchScreen() override;

    // --- what the controls and keys run -----------------------------------------------------
    // The search field's text changed.
    void onSearch(const QString& text);
    // The sort control reported position `position` (0-4).
    void onOrderChanged(int position);
    void selectItem(ContentsType section, int index, bool willScroll = false);
    void handleKeyboard(int key);
    // Opens tile `index` of the selected section (after the PIN where needed).
    void onClickItem(int index);
    // The pushed page's back control: clears the live selection and closes the page.
    void goBack();

    // --- what the screen shows --------------------------------------------------------------
    bool isPushed() const { return params_.isPushed; }
    ContentsType selectedType() const { return selectedType_; }
    int selectedIndex() const { return selectedIndex_; }
    QString searchText() const { return searchText_; }
    int orderIndex() const { return orderIndex_; }
    bool isLoadingShown() const;
    bool isIndexReady() const { return !index_.isNull(); }
    bool isNavigationFree() const;
    // The results as shown (a section that is not shown has none).
    QList<ChannelModelPtr> channelResults() const;
    QList<ContentModelPtr> results(ContentsType section) const;
    // Whether a section is on the page.
    bool isSectionShown(ContentsType section) const;
    SearchCursor::Counts counts() const;

    SearchView* searchView() const { return searchView_; }
    OrderByBtn* orderButton() const { return orderButton_; }
    BackBtn* backButton() const { return back_; }
    RecordListView* row(ContentsType section) const;
    QWidget* section(ContentsType section) const;
    QScrollArea* page() const { return scroll_; }

signals:
    // The rows show new results (after a keystroke, an order or a new catalogue).
    void resultsShown();
    // The index of the published catalogue is ready.
    void indexReady();

protected:
    void afterFirstLayout() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        ContentsType kind = ContentsType::none;
        QWidget* box = nullptr;
        StyledLabel* heading = nullptr;
        RecordListView* view = nullptr;
    };

    void connectToContent();
    void onState(const ContentState& state);
    // Whether the index covers the state's catalogue; starts building one when not.
    bool ensureIndex(const ContentState& state);
    QCoro::Task<> buildIndex(SearchIndex::Catalogue lists, quint64 generation);
    // A new load started: the rows, the index and its records are let go of.
    void releaseIndex();
    // Drops an index the screen no longer shows on the catalogue worker.
    static void release(SearchIndex index, SearchFilter filter);
    void getContentData();
    void showResults();
    void goToDetail(ContentsType section, int index);
    void openChannel(const ChannelModelPtr& channel);
    void focusSearchField();
    void scrollPageTo(int offset, int ms);
    const Section* sectionOf(ContentsType kind) const;
    void updateLayout();
    void relabel();
    void report();

    Params params_;
    QPointer<ContentBloc> bloc_;
    PageGuard* guard_;
    NavigationFlag* navigation_;

    ContentsType selectedType_ = ContentsType::none;
    int selectedIndex_ = -1;
    QString searchText_;
    int orderIndex_ = 0;
    bool needsRefresh_ = true;
    bool large_ = false;

    QStringList hiddenChannelCategories_;  // read when the screen opens
    SearchIndex index_;
    quint64 buildGeneration_ = 0;
    bool building_ = false;
    SearchFilter filter_;
    SearchFilter::Results found_;

    BackgroundWidget* frame_ = nullptr;
    BackBtn* back_ = nullptr;
    StyledLabel* heading_ = nullptr;
    SearchView* searchView_ = nullptr;
    OrderByBtn* orderButton_ = nullptr;
    QStackedLayout* body_ = nullptr;
    LoadingWidget* loading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVariantAnimation* pageScroll_ = nullptr;
    Section channels_;
    Section movies_;
    Section series_;
    SearchChannelItem* channelTiles_ = nullptr;
    SearchItem* movieTiles_ = nullptr;
    SearchItem* seriesTiles_ = nullptr;
    RecordList<ChannelModel>* channelModel_ = nullptr;
    RecordList<ContentModel>* movieModel_ = nullptr;
    RecordList<ContentModel>* seriesModel_ = nullptr;
};
