/*
 * Holds the strip's episode list and the marked and hovered rows, and hands each record and both
 * flags to the delegate through custom roles.
 */
#include "views/contents/widgets/episod_strip_model.h"

void EpisodStripModel::setEpisods(const QList<EpisodModelPtr>& episods) {
    // Equal lists leave the view alone; any difference resets the whole model.
    if (episods == episods_) return;
    beginResetModel();
    episods_ = episods;
    endResetModel();
}

void EpisodStripModel::touch(int row) {
    // Rows out of range, such as -1 for none, are skipped.
    if (row < 0 || row >= episods_.size()) return;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void EpisodStripModel::setSelected(int row) {
    if (row == selected_) return;
    const int old = selected_;
    selected_ = row;
    // Both the old and the new row repaint, so the previous mark disappears.
    touch(old);
    touch(row);
}

void EpisodStripModel::setHovered(int row) {
    if (row == hovered_) return;
    const int old = hovered_;
    hovered_ = row;
    touch(old);
    touch(row);
}

int EpisodStripModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(episods_.size()); }

QVariant EpisodStripModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= episods_.size()) return {};
    switch (role) {
    case Qt::DisplayRole: return episods_[index.row()]->title;
    case EpisodRole: return QVariant::fromValue(static_cast<const void*>(episods_[index.row()].get()));
    case SelectedRole: return index.row() == selected_;
    case HoveredRole: return index.row() == hovered_;
    default: return {};
    }
}
