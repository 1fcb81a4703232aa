/*
 * Builds the category-lock chooser for one content kind from the content state and stored locked
 * ids, and writes the ids back only on save(). The kind chooses both the storage key and the
 * category list, and a kind with neither gives an empty, unsaveable model. checked_ keeps the
 * user's order for saving, while checkedSet_ mirrors it for lookups, so toggle() must change both.
 */
#include "views/setting/locked_category_model.h"

#include "repositories/storage_repository.h"

QString LockedCategoryModel::storageKey(ContentsType kind) {
    switch (kind) {
    case ContentsType::movie: return QStringLiteral("locked-movies");
    case ContentsType::series: return QStringLiteral("locked-series");
    case ContentsType::channel: return QStringLiteral("locked-channels");
    default: return {};
    }
}

// Returns a pointer into `state`, so it is only usable while that state lives; the constructor
// copies the entries out right away.
const QList<CategoryModelPtr>* LockedCategoryModel::categoriesOf(const ContentState& state, ContentsType kind) {
    switch (kind) {
    case ContentsType::movie: return &state.movieCategories;
    case ContentsType::series: return &state.seriesCategories;
    case ContentsType::channel: return &state.channelCategories;
    default: return nullptr;
    }
}

bool LockedCategoryModel::isFixedCategory(const QString& id) {
    return id == u"all" || id == u"recent" || id == u"continue-watching" || id == u"favorites";
}

LockedCategoryModel::LockedCategoryModel(ContentsType kind, const ContentState& state,
                                         const StorageRepository& storage)
    : kind_(kind) {
    if (const QList<CategoryModelPtr>* all = categoriesOf(state, kind)) {
        categories_.reserve(all->size());
        for (const CategoryModelPtr& category : *all)
            if (category && !isFixedCategory(category->id)) categories_.append(category);
    }
    // Stored ids are kept even when they match no listed category, so they are saved back
    // unchanged.
    if (!storageKey(kind).isEmpty()) checked_ = storage.getLockedCategories(kind);
    checkedSet_ = QSet<QString>(checked_.begin(), checked_.end());
}

bool LockedCategoryModel::isChecked(int row) const {
    return row >= 0 && row < rowCount() && checkedSet_.contains(categories_[row]->id);
}

void LockedCategoryModel::toggle(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QString& id = categories_[row]->id;
    // remove() reports whether the id was present, and that decides between removing it from the
    // list and appending it at the end.
    if (checkedSet_.remove(id)) checked_.removeAll(id);
    else {
        checkedSet_.insert(id);
        checked_.append(id);
    }
}

void LockedCategoryModel::select(int row) {
    if (row >= 0 && row < rowCount()) selected_ = row;
}

ListDialogKeys::Result LockedCategoryModel::handleKey(int key) {
    // With no rows, both move and activate fail their range checks, so nothing changes even though
    // selected_ stays 0.
    const ListDialogKeys::Result result = ListDialogKeys::handle(key, selected_, rowCount());
    if (result.action == ListDialogKeys::Action::select) select(result.row);
    else if (result.action == ListDialogKeys::Action::activate) toggle(result.row);
    return result;
}

void LockedCategoryModel::save(StorageRepository& storage) const {
    const QString key = storageKey(kind_);
    if (key.isEmpty()) return;
    storage.saveListData(key, checked_);
}
