/*
 * Presents LockedCategoryModel as a flat Qt list model: titles for display, with the check state
 * and the drawn selection as custom roles, and rowChanged pushing single-row updates.
 */
#include "views/setting/widgets/lock_category_rows.h"

#include "views/setting/locked_category_model.h"

LockCategoryRows::LockCategoryRows(const LockedCategoryModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {}

int LockCategoryRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : model_.rowCount(); }

QVariant LockCategoryRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= model_.rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole: return model_.categories()[index.row()]->title;
    case CheckedRole: return model_.isChecked(index.row());
    // True only for the model's selected row, and only once setSelectionShown(true) has been
    // called.
    case SelectedRole: return selectionShown_ && model_.selected() == index.row();
    default: return {};
    }
}

void LockCategoryRows::setSelectionShown(bool shown) {
    if (selectionShown_ == shown) return;
    selectionShown_ = shown;
    rowChanged(model_.selected());
}

void LockCategoryRows::rowChanged(int row) {
    // Ignores rows outside the model, such as -1 when nothing is selected.
    if (row < 0 || row >= model_.rowCount()) return;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
}
