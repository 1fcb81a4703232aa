#pragma once

#include "blocs/content/content_sort_keys.h"
#include "models/category_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "shared/widgets/category_order.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the movie and series catalogue shows, worked out from the content state without a
// window: the categories (in the user's stored order, without the hidden ones, filtered by
// the category search), which of them is selected, and the items of the selected category
// (filtered by the item search, in the chosen order, the item last resumed first in the
// resume and recently-viewed categories).
//
// The screen never selects by itself a category whose row would ask for the parental PIN (the
// default row, the row left at the chosen position by a search): it takes the first row that
// would not, or none. Such a category opens only by the user's own tap and PIN.
class CatalogueLists {
public:
    struct Input {
        ContentsType kind = ContentsType::movie;
        QList<CategoryModelPtr> categories;  // the kind's categories of the content state
        QList<ContentModelPtr> items;        // the kind's items of the content state
        ContentSortKeys keys;                // computed for `items`
        QStringList storedOrder;             // the kind's "category-order-…" list
        QStringList locked;                  // the kind's hidden category ids
        QString itemSearch;
        QString categorySearch;
        int selectedCategory = -1;  // -1: choose the default row
        // Stays selected wherever it stands now (a drop rearranged the rows); when null or
        // not shown, `selectedCategory` names the position.
        CategoryModelPtr keptCategory;
        // The category the user opened by a tap on its row: its PIN was asked then, so the
        // screen may keep it selected.
        QString openedCategoryId;
        ContentOrder order = ContentOrder::added;
        QString lastContinuedId;  // the movie or series at the head of the kind's resume list
    };
    struct Result {
        QList<CategoryModelPtr> categories;  // the rows shown
        // The row selected; unchanged when no row is shown, -1 when every row shown would
        // ask for the PIN.
        int selectedCategory = -1;
        CategoryModelPtr category;  // that row's category; null when none is selected
        QList<int> items;           // positions in Input::items, in the order shown
    };

    // `order` receives the categories' order list (the ids a drop rearranges).
    static Result build(const Input& input, CategoryOrder& order);

    // Whether `item` belongs to the category of `categoryId`: "all" every item,
    // "continue-watching" those with progress, "favorites" the liked ones, "recent" the
    // watched ones, any other id the items of that category.
    static bool belongsTo(const QString& categoryId, const ContentModel& item);

    // The id of the movie (kind movie) or series (kind series) of the newest entry of the
    // kind's resume list ("continue-watch-movies": id "-" progress; "continue-watch-episods":
    // series id ":" episode id "-" progress); empty when the list has none. A series id may
    // itself hold ":" (an M3U series is named after its title), an episode id never does.
    static QString lastContinuedId(ContentsType kind, const QStringList& continueList);
};
