#pragma once

#include "blocs/user/user_event.h"
#include "blocs/user/user_state.h"
#include "platform/runtime/bloc.h"

#include <chrono>

// The panel account's expiry text, shown in the account dialog.
class UserBloc : public Bloc<UserState> {
public:
    // Between the in-progress and the result state: observers always see a change of status,
    // so the same text arriving again still reaches them.
    static constexpr std::chrono::milliseconds kUpdatePause{50};

    UserBloc();

    void updateExpired(QString expireAt) { add(UserExpiredUpdate{std::move(expireAt)}); }

private:
    QCoro::Task<> onUserExpiredUpdate(UserExpiredUpdate event);
};
