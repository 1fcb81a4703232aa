#pragma once

#include "models/enums.h"
#include "models/play_list_model.h"

#include <QList>
#include <QString>

#include <optional>

// The device's playlists and the selected one. Fields left unset are "absent": readers take
// an empty list / no selection.
struct PlayListState {
    PlayListProcessStatus status = PlayListProcessStatus::INIT;
    std::optional<QList<PlayListModel>> playlists;
    std::optional<QString> selectedPlaylistId;

    QList<PlayListModel> playlistsOrEmpty() const { return playlists.value_or(QList<PlayListModel>{}); }

    bool operator==(const PlayListState&) const = default;
};
