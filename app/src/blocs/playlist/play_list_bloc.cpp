#include "blocs/playlist/play_list_bloc.h"

#include "platform/runtime/service_locator.h"
#include "repositories/playlist_repository.h"

PlayListBloc::PlayListBloc(PlaylistRepository* repository)
    : Bloc<PlayListState>(PlayListState{}),
      repository_(repository ? repository : &getIt().get<PlaylistRepository>()) {
    on<UpdatePlayLists>([this](const UpdatePlayLists& event) { return onUpdatePlayLists(event); });
    on<SelectPlayList>([this](const SelectPlayList& event) { return onSelectPlayList(event); });
}

QCoro::Task<> PlayListBloc::onUpdatePlayLists(UpdatePlayLists event) {
    PlayListState next = state();
    next.status = PlayListProcessStatus::UPDATED;
    next.playlists = std::move(event.playlists);
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> PlayListBloc::onSelectPlayList(SelectPlayList event) {
    // The newest selection names the playlist: one that the repository is still working on
    // when another arrives must not publish its id over the newer one.
    const quint64 generation = ++selectGeneration_;
    if (!event.isInit) {
        const auto life = lifeToken();
        co_await repository_->select(event.context.data(), event.id, false);
        if (!*life || generation != selectGeneration_) co_return;
    }
    // Built from the state as it is now: other handlers may have run during the selection.
    PlayListState next = state();
    next.status = PlayListProcessStatus::SELECTED;
    next.selectedPlaylistId = event.id;
    emitState(std::move(next));
}
