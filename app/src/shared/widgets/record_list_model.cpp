/*
 * Presents a flat row list to Qt views: rowCount and data read the subclass's rows(), textAt() and
 * pictureUrlAt(). refreshRows tells the views that a clamped range of rows changed.
 */
#include "shared/widgets/record_list_model.h"

int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows(); }

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows()) return {};
    switch (role) {
        case Qt::DisplayRole: return textAt(index.row());
        case PictureUrlRole: return pictureUrlAt(index.row());
        default: return {};
    }
}

// Clamps the range to existing rows; an empty model, or a range outside them, emits nothing.
void RecordListModel::refreshRows(int first, int last) {
    first = qMax(0, first);
    last = qMin(rows() - 1, last);
    if (first > last) return;
    emit dataChanged(index(first), index(last));
}

void RecordListModel::refreshAll() { refreshRows(0, rows() - 1); }
