#pragma once

#include <QAbstractListModel>

class LockedCategoryModel;

// The rows of the hidden-category chooser for a list view: one per category, its title and
// whether it is hidden. The chooser owns the rules; this only presents them.
class LockCategoryRows : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CheckedRole = Qt::UserRole + 1, SelectedRole };

    explicit LockCategoryRows(const LockedCategoryModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row's check mark or selection changed.
    void rowChanged(int row);
    // The selected row is drawn once the keys have moved it; before, the chooser itself holds
    // the focus and no row looks focused.
    void setSelectionShown(bool shown);

private:
    const LockedCategoryModel& model_;
    bool selectionShown_ = false;
};
