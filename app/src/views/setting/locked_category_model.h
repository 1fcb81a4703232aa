#pragma once

#include "blocs/content/content_state.h"
#include "models/category_model.h"
#include "models/enums.h"
#include "views/setting/list_dialog_keys.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class StorageRepository;

// The hidden categories of one content kind of the selected playlist: the kind's categories
// (without the fixed ones), which of them are hidden, and the row selection of the chooser.
//
// The hidden ids are read once when the chooser opens and written only by save(), in the
// order the user checked them; ids of categories that are no longer listed stay hidden.
class LockedCategoryModel {
public:
    // The data key of the kind's hidden ids; empty for a kind that has none.
    static QString storageKey(ContentsType kind);
    // The kind's category list of the content state.
    static const QList<CategoryModelPtr>* categoriesOf(const ContentState& state, ContentsType kind);
    static bool isFixedCategory(const QString& id);

    LockedCategoryModel(ContentsType kind, const ContentState& state, const StorageRepository& storage);

    ContentsType kind() const { return kind_; }
    const QList<CategoryModelPtr>& categories() const { return categories_; }
    int rowCount() const { return static_cast<int>(categories_.size()); }
    const QStringList& checkedIds() const { return checked_; }
    bool isChecked(int row) const;
    int selected() const { return selected_; }

    // Hides the row's category, or shows it again.
    void toggle(int row);
    void select(int row);
    // Down, Up, Enter and Space as the list dialogs take them; applies the result.
    ListDialogKeys::Result handleKey(int key);
    // Stores the hidden ids under the kind's key (the OK action); nothing for a kind without one.
    void save(StorageRepository& storage) const;

private:
    ContentsType kind_;
    QList<CategoryModelPtr> categories_;
    QStringList checked_;
    QSet<QString> checkedSet_;
    int selected_ = 0;
};
