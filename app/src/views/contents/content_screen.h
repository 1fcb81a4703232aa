#pragma once

#include "blocs/content/content_state.h"
#include "models/enums.h"
#include "shared/extensions/after_layout_mixin.h"
#include "shared/widgets/category_order.h"
#include "shared/widgets/record_list_model.h"
#include "views/contents/content_detail_texts.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CategoryList;
class ContentBloc;
class ContentDetailPanel;
class ContentItem;
class LoadingWidget;
class MarqueeText;
class NavigationFlag;
class OrderByBtn;
class PageGuard;
class QScrollArea;
class QStackedLayout;
class RecordGridView;
class SearchView;
class StyledLabel;

// The browse screen of the movies and of the series, inside the home screen's content area.
// On the left the kind's categories (in the user's dragged order, without the hidden ones,
// filtered by the category search), on the right the selected item's title and details
// above a poster grid of the selected category's items (filtered by the item search, in the
// order chosen on the sort button).
//
// Pointer over a tile selects it: its title and cover at once, its details from the panel
// 400 ms later if it is still the one selected. A click opens it (ContentDetailPages), after
// the parental PIN when its title or its own category looks adult (ItemLock), unless the user
// opened that category's row, which asked then. The screen answers no keys of its own; every
// key goes on to the home screen.
//
// One screen serves both kinds: the home screen hands it the other kind in place
// (setContentType), and it shows that kind's categories and items. It owns no catalogue: it
// reads the content state and rebuilds its lists only when the kind, the category, the order,
// a search text or the catalogue itself changed; other changes (a favourite mark) repaint the
// same records.
class ContentScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kDetailsDelayMs = 400;
    static constexpr int kFocusDelayMs = 50;
    static constexpr int kScrollMs = 300;
    static constexpr int kColumnHeight = 2000;
    static constexpr int kTitleHeight = 56;
    static constexpr int kSearchWidth = 250;

    ContentScreen(ContentsType contentType, std::function<void(const QString& url)> setCoverImage, QWidget* parent = nullptr);
    ~ContentScreen() override;

    ContentsType contentType() const { return kind_; }
    // Another kind (a ContentsType, movie or series) for the same screen.
    Q_INVOKABLE void setContentType(int type);

    // The pointer entered tile `index`.
    void selectContent(int index);
    // Row `index` of the category list was opened by the user (after its PIN).
    void selectCategory(int index);
    // Tile `index` was clicked.
    void onClickContent(int index);
    // The sort button reported position `position` (0-4).
    void onOrderChanged(int position);

    // What the screen shows now.
    int selectedCategoryIndex() const { return selectedCategoryIndex_; }
    CategoryModelPtr selectedCategory() const { return selectedCategory_; }
    int selectedItemIndex() const { return selectedItemIndex_; }
    int sortIndex() const { return sortIndex_; }
    const QList<CategoryModelPtr>& shownCategories() const { return categories_; }
    int itemCount() const;
    ContentModelPtr itemAt(int index) const;
    QString panelTitle() const { return panelTitle_; }
    QString panelCover() const { return panelCover_; }
    const ContentDetailTexts& detailTexts() const { return texts_; }
    bool isNavigationFree() const;
    bool isLoadingShown() const;
    // The category ids in the order a drop rearranges.
    QStringList categoryOrderIds() const { return order_.ids(); }

    CategoryList* categoriesView() const { return categoryList_; }
    RecordGridView* contentsView() const { return grid_; }
    ContentItem* tiles() const { return tiles_; }
    ContentDetailPanel* detailPanel() const { return panel_; }
    MarqueeText* titleView() const { return title_; }
    SearchView* itemSearch() const { return itemSearch_; }
    SearchView* categorySearch() const { return categorySearch_; }
    OrderByBtn* orderButton() const { return orderButton_; }
    QScrollArea* column() const { return scroll_; }

protected:
    void afterFirstLayout() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportLater();
    void report();
    void connectToContent();
    void onState(const ContentState& state);
    // The lists from the content state (category order, search, hidden categories, filter,
    // order, resumed item first).
    void getContentData(const ContentState& state);
    // A new catalogue is on its way: the old one is let go of (freed off the UI thread).
    void releaseCatalogue();
    QCoro::Task<> loadDetails(ContentModelPtr item);
    void goToDetail(const ContentModelPtr& item, int index);
    void onCategoryDropped(int from, int to);
    // Shows row `index`'s items with the first one selected.
    void showCategory(int index);
    void redraw();
    void showPanel();
    void updateLayoutFlags();
    void relabel();
    // Who the guard's item tokens belong to: a movie and a series may share an id.
    QString selectionKey(const ContentModelPtr& item) const;
    void selectItem(int index, const ContentModelPtr& item);
    // After the grid got another list (an order, a search, a reload): the selected item's
    // tile wherever it stands now (found by id), or no selection when it is not shown.
    void followSelection();

    ContentsType kind_;
    std::function<void(const QString&)> setCoverImage_;
    QPointer<ContentBloc> bloc_;
    PageGuard* guard_;
    NavigationFlag* navigation_;
    CategoryOrder order_;

    QList<CategoryModelPtr> categories_;
    int selectedCategoryIndex_ = -1;
    CategoryModelPtr selectedCategory_;
    // The category the user opened by a tap on its row, or by a drop of it (either asks for
    // an adult one's PIN); empty once the screen chose another row by itself (at start, after
    // a search, the other kind).
    QString openedCategoryId_;
    // The category that stays selected through the rebuild of a drop, wherever it went.
    CategoryModelPtr keptCategory_;
    int selectedItemIndex_ = -1;
    ContentModelPtr selectedItem_;
    // Kept while a new catalogue loads and the records are let go of: the selection finds its
    // item again by it.
    QString selectedItemId_;
    int sortIndex_ = 0;
    QStringList locked_;
    QString lastContinuedId_;
    QString lastItemSearch_;
    QString lastCategorySearch_;
    bool rebuildNeeded_ = true;
    // The catalogue the lists were built from: a new one (a reload) is built anew.
    QList<ContentModelPtr> builtItems_;
    QList<CategoryModelPtr> builtCategories_;
    quint64 selectionSerial_ = 0;

    QString panelTitle_;
    QString panelCover_;
    ContentDetailTexts texts_;
    bool large_ = false;

    QStackedLayout* stack_;
    LoadingWidget* loading_;
    QWidget* body_;
    StyledLabel* heading_;
    SearchView* itemSearch_;
    OrderByBtn* orderButton_;
    SearchView* categorySearch_;
    CategoryList* categoryList_;
    MarqueeText* title_;
    QScrollArea* scroll_;
    ContentDetailPanel* panel_;
    RecordGridView* grid_;
    ContentItem* tiles_;
    RecordList<ContentModel>* items_;
};
