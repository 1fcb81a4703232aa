/*
 * Publishes EXPIRE_UPDATE, waits kUpdatePause, then publishes EXPIRE_UPDATED carrying the new
 * expiry text.
 */
#include "blocs/user/user_bloc.h"

#include <QCoroTimer>

UserBloc::UserBloc() : Bloc<UserState>(UserState{}) {
    on<UserExpiredUpdate>([this](const UserExpiredUpdate& event) { return onUserExpiredUpdate(event); });
}

QCoro::Task<> UserBloc::onUserExpiredUpdate(UserExpiredUpdate event) {
    UserState updating = state();
    updating.status = UserProcessStatus::EXPIRE_UPDATE;
    emitState(std::move(updating));

    const auto life = lifeToken();
    co_await QCoro::sleepFor(kUpdatePause);
    // If the holder was destroyed during the pause, it stops without emitting.
    if (!*life) co_return;

    UserState updated = state();
    updated.status = UserProcessStatus::EXPIRE_UPDATED;
    updated.expireAt = std::move(event.expireAt);
    emitState(std::move(updated));
}
