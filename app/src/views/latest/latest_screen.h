#pragma once

#include "blocs/content/content_state.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "shared/extensions/after_layout_mixin.h"
#include "shared/widgets/record_list_model.h"
#include "views/contents/content_detail_texts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ContentBloc;
class ContentDetailPanel;
class LatestContentItem;
class LoadingWidget;
class MarqueeText;
class NavigationFlag;
class OrderByBtn;
class PageGuard;
class QScrollArea;
class QStackedLayout;
class RecordListView;
class StyledLabel;

// The first content of the home screen (its Home entry): the 40 newest movies and the 40
// newest series of the selected playlist in two rows, and above them the selected tile's
// title and its details from the panel.
//
// The pointer over a tile selects it: its title at once and its cover for the home
// background, its details 400 ms later if it is still the one selected. A click opens its
// detail page (after the parental PIN where the names look adult), one page at a time. The
// first build after the catalogue has loaded selects the first movie and fetches its details
// at once. A details reply is shown only while its item is still the selected one, so the
// texts of one tile never stand under another's title.
//
// The rows come from the content state's precomputed sort orders (LatestRows); they are
// worked out again only for a new catalogue or another order; a favourite mark repaints them.
// The screen answers no keys of its own: every key goes on to the home screen.
class LatestScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kDetailsDelayMs = 400;
    static constexpr int kFocusDelayMs = 50;
    static constexpr int kRowHeight = 260;
    static constexpr int kLargeRowHeight = 300;

    LatestScreen(std::function<void()> enableKeyboard, std::function<void(const QString& url)> setCoverImage,
                 QWidget* parent = nullptr);
    ~LatestScreen() override;

    // --- what the tiles and the sort control run ---------------------------------------------
    void selectItem(ContentsType row, int index);
    void onClickItem(int index, ContentsType type);
    void onOrderChanged(int position);

    // --- what the screen shows --------------------------------------------------------------
    ContentsType selectedType() const { return selectedType_; }
    int selectedIndex() const { return selectedIndex_; }
    QString title() const { return title_; }
    const ContentDetailTexts& texts() const { return texts_; }
    int orderIndex() const { return orderIndex_; }
    QList<ContentModelPtr> rowItems(ContentsType row) const;
    bool isNavigationFree() const;
    bool isLoadingShown() const;

    RecordListView* row(ContentsType row) const;
    StyledLabel* rowHeading(ContentsType row) const;
    ContentDetailPanel* detailPanel() const { return panel_; }
    MarqueeText* titleView() const { return titleView_; }
    OrderByBtn* orderButton() const { return orderButton_; }

signals:
    // The rows were worked out anew and handed to their lists.
    void rowsShown();

protected:
    void afterFirstLayout() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void connectToContent();
    void onState(const ContentState& state);
    void getContentData(const ContentState& state);
    // No selection, no title, no texts; a details reply on its way is dropped.
    void forgetSelection();
    // Drops lists of a catalogue the rows no longer show on the catalogue worker.
    static void release(QList<ContentModelPtr> movies, QList<ContentModelPtr> series);
    // Makes (row, index) the selection: its title, no texts yet, its cover.
    void takeSelection(ContentsType row, int index);
    QCoro::Task<> loadDetails(ContentsType kind, ContentModelPtr item);
    void goToDetail(ContentsType kind, int index, const ContentModelPtr& item);
    RecordList<ContentModel>* modelOf(ContentsType row) const;
    QString selectionKey(ContentsType kind, const ContentModelPtr& item) const;
    void showTexts();
    void updateLayout();
    void relabel();
    void report();

    std::function<void()> enableKeyboard_;
    std::function<void(const QString&)> setCoverImage_;
    QPointer<ContentBloc> bloc_;
    PageGuard* guard_;
    NavigationFlag* navigation_;

    ContentsType selectedType_ = ContentsType::none;
    int selectedIndex_ = -1;
    ContentModelPtr selectedItem_;
    int orderIndex_ = 0;
    bool needsRefresh_ = true;
    bool large_ = false;
    quint64 selectionSerial_ = 0;
    QString title_;
    ContentDetailTexts texts_;
    // The catalogue the rows were worked out from.
    QList<ContentModelPtr> shownMovies_;
    QList<ContentModelPtr> shownSeries_;

    QStackedLayout* stack_ = nullptr;
    LoadingWidget* loading_ = nullptr;
    QWidget* body_ = nullptr;
    MarqueeText* titleView_ = nullptr;
    OrderByBtn* orderButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ContentDetailPanel* panel_ = nullptr;
    StyledLabel* movieHeading_ = nullptr;
    StyledLabel* seriesHeading_ = nullptr;
    RecordListView* movieRow_ = nullptr;
    RecordListView* seriesRow_ = nullptr;
    LatestContentItem* movieTiles_ = nullptr;
    LatestContentItem* seriesTiles_ = nullptr;
    RecordList<ContentModel>* movieModel_ = nullptr;
    RecordList<ContentModel>* seriesModel_ = nullptr;
};
