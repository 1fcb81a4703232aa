#pragma once

#include "models/episod_model.h"

#include <QAbstractListModel>
#include <QList>

// The episodes of the strip, one row each, with the marked and the hovered row.
class EpisodStripModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { EpisodRole = Qt::UserRole + 1, SelectedRole, HoveredRole };

    using QAbstractListModel::QAbstractListModel;

    // Changes only the rows that changed: the same records in the same order keep the view.
    void setEpisods(const QList<EpisodModelPtr>& episods);
    const QList<EpisodModelPtr>& episods() const { return episods_; }
    void setSelected(int row);
    void setHovered(int row);
    int selected() const { return selected_; }
    int hovered() const { return hovered_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void touch(int row);

    QList<EpisodModelPtr> episods_;
    int selected_ = -1;
    int hovered_ = -1;
};
