/*
 * Decides the parental PIN for opening an item: finds its category by id, judges its title and
 * that category's title, and runs the open action at once or behind the PIN prompt.
 */
#include "views/contents/item_lock.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"

CategoryModelPtr ItemLock::categoryOf(const QList<CategoryModelPtr>& categories, const QString& categoryId) {
    // Null entries are skipped; with duplicate ids the first match wins.
    for (const CategoryModelPtr& category : categories)
        if (category && category->id == categoryId) return category;
    return nullptr;
}

bool ItemLock::asksPin(const QString& title, const CategoryModel* own, const CategoryModel* openedRow) {
    const bool adultCategory = own && UtilRepository::isAdult(own->title);
    // Its own adult category, opened by the user, asked already.
    if (adultCategory && openedRow && openedRow->id == own->id) return false;
    // Either an adult category or an adult-looking title alone is enough to ask.
    return adultCategory || UtilRepository::isAdult(title);
}

PageHandle ItemLock::open(QWidget* context, bool asks, std::function<void()> open) {
    if (asks) return getIt().get<UtilRepository>().showLockAlert(context, std::move(open));
    // An empty callback is skipped, and the empty handle means no page was shown.
    if (open) open();
    return {};
}
