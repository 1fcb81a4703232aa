#pragma once

#include "blocs/playlist/play_list_event.h"
#include "blocs/playlist/play_list_state.h"
#include "platform/runtime/bloc.h"

class PlaylistRepository;

// The device's playlists and the selected one, observed by the playlist screens and read by
// the playlist requests.
class PlayListBloc : public Bloc<PlayListState> {
public:
    // Without a repository the locator's PlaylistRepository is used.
    explicit PlayListBloc(PlaylistRepository* repository = nullptr);

    void updatePlayLists(QList<PlayListModel> playlists) { add(UpdatePlayLists{std::move(playlists)}); }
    void selectPlayList(QObject* context, QString id, bool isInit) {
        add(SelectPlayList{context, std::move(id), isInit});
    }

private:
    QCoro::Task<> onUpdatePlayLists(UpdatePlayLists event);
    QCoro::Task<> onSelectPlayList(SelectPlayList event);

    PlaylistRepository* repository_;
    quint64 selectGeneration_ = 0;
};
