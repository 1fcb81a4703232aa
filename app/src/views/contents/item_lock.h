#pragma once

#include "models/category_model.h"
#include "platform/ui/page_handle.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Whether opening a movie or series (or a channel found by the search) asks for the parental
// PIN first: the catalogue grid, the latest items and the search results all ask by this one
// rule, so that no road to an item guards it less than another.
//
// An item asks when its own title or the title of its own category looks adult, wherever it
// is listed (the catalogue's ALL, Favorites and resume rows list items of every category). It
// does not ask again inside its own category when the user opened that row, whose PIN was
// asked then; a row the screen chose by itself asked nothing, so its items still ask.
class ItemLock {
public:
    // The category of an item: the first of `categories` (the item kind's categories of the
    // content state) whose id is `categoryId`; null when there is none.
    static CategoryModelPtr categoryOf(const QList<CategoryModelPtr>& categories, const QString& categoryId);

    // `own` is the item's category (null when it has none); `openedRow` the category row the
    // user opened by its own tap and whose items are shown, null on a screen without category
    // rows or when the row was chosen automatically.
    static bool asksPin(const QString& title, const CategoryModel* own, const CategoryModel* openedRow = nullptr);

    // Runs `open` at once when `asks` is false, else shows the PIN prompt over `context` and
    // runs it only after the right PIN (never on a wrong one or a cancel).
    static PageHandle open(QWidget* context, bool asks, std::function<void()> open);
};
