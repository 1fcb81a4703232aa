/*
 * A category list view that pairs a RecordList model of categories with a CategoryItem delegate it
 * owns. A clicked row goes through open(), which routes through CategoryItem::select and keeps the
 * PIN prompt's handle. It emits categorySelected only once the callback runs and only if the
 * category is still in the model. setKind and refresh only repaint, because the delegate reads
 * kind and counts while painting.
 */
#include "shared/widgets/category_list.h"

#include "shared/widgets/category_item.h"
#include "shared/widgets/category_order.h"

#include <QPointer>

CategoryList::CategoryList(ContentsType kind, bool isReply, QWidget* parent)
    : RecordListView(parent),
      model_(new RecordList<CategoryModel>({[](const CategoryModel& c) { return CategoryItem::labelOf(c); }, {}}, this)),
      item_(new CategoryItem(kind, isReply, this)) {
    setRowExtent(CategoryItem::kRowExtent);
    setDelegate(item_);
    setModel(model_);
    // Clicks and programmatic opens share one path, so both pass the PIN check.
    connect(this, &RecordView::rowClicked, this, &CategoryList::open);
}

void CategoryList::setCategories(QList<CategoryModelPtr> categories) { model_->setRecords(std::move(categories)); }

void CategoryList::setReorderable(bool on) {
    // An empty predicate turns dragging off. Otherwise CategoryOrder::isMovable keeps the fixed
    // first rows in place.
    RecordView::setReorderable(on ? std::function<bool(int)>(&CategoryOrder::isMovable) : std::function<bool(int)>());
}

void CategoryList::setKind(ContentsType kind) {
    item_->setKind(kind);
    refresh();
}

// Repainting the viewport is enough: the counts are read again in paintItem.
void CategoryList::refresh() { viewport()->update(); }

void CategoryList::open(int row) {
    const CategoryModelPtr category = model_->at(row);
    if (!category) return;
    // The callback may run later, after the PIN, when the list may already be destroyed. The
    // QPointer lets it detect that.
    QPointer<CategoryList> self(this);
    pin_ = CategoryItem::select(this, *category, [self, category] {
        if (!self) return;
        // The list may have been rebuilt while the PIN was asked: the category's row now.
        const int now = self->model_->rowWhere([&](const CategoryModel& c) { return &c == category.get(); });
        if (now >= 0) emit self->categorySelected(now);
    });
}
