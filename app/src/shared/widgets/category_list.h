#pragma once

#include "models/category_model.h"
#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"

class CategoryItem;

// A category list of the browse screens (live TV, catch-up, catalogue): the rows of
// CategoryItem on the shared list, for any number of categories.
//
//   auto* list = new CategoryList(ContentsType::channel, /*isReply*/ false, this);
//   list->setCategories(shown);                 // after order, search and hidden categories
//   list->setSelectedRow(selectedCategoryIndex);
//   list->setReorderable(true);                 // rows from the fourth on can be dragged
//   connect(list, &CategoryList::categorySelected, this, &ChannelsScreen::selectCategory);
//   connect(list, &RecordView::rowDropped, this, ...);   // CategoryOrder::drop, then rebuild
//   // on every new content state: list->refresh() (the counts are read when rows paint)
//
// A tap on a row opens it through CategoryItem::select (the PIN for an adult-looking title)
// and then reports categorySelected with the row; a row whose category left the list while
// the PIN was asked is not reported.
class CategoryList : public RecordListView {
    Q_OBJECT
public:
    explicit CategoryList(ContentsType kind, bool isReply = false, QWidget* parent = nullptr);

    void setCategories(QList<CategoryModelPtr> categories);
    const QList<CategoryModelPtr>& categories() const { return model_->records(); }
    CategoryModelPtr categoryAt(int row) const { return model_->at(row); }
    CategoryItem* item() const { return item_; }

    // The kind of items the rows count.
    void setKind(ContentsType kind);
    // Rows from the fourth on (the fixed categories stay) can be dragged by a long press.
    void setReorderable(bool on);
    // The counts or marks changed: repaint the rows.
    void refresh();
    // The PIN prompt of the last tap while it is open (its screen closes it when it goes).
    PageHandle pinDialog() const { return pin_; }

    // Opens the category of `row` as a tap would (the PIN first where its title asks for it).
    void open(int row);

signals:
    void categorySelected(int row);

private:

    RecordList<CategoryModel>* model_;
    CategoryItem* item_;
    PageHandle pin_;
};
