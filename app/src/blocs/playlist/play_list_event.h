#pragma once

#include "models/play_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// A new playlist list (after a synchronisation, an add, an edit or a delete).
struct UpdatePlayLists {
    QList<PlayListModel> playlists;
};

// Select a playlist. `isInit` is true when the repository has already made the selection
// (data box, connection values, catalogues) and the holder only records it.
struct SelectPlayList {
    QPointer<QObject> context;
    QString id;
    bool isInit = false;

    bool operator==(const SelectPlayList& other) const {
        return context == other.context && id == other.id && isInit == other.isInit;
    }
};
