#pragma once

#include "blocs/notification/notification_state.h"
#include "platform/runtime/bloc.h"

// Provided to the screens beside the other state holders; it handles no events.
class NotificationBloc : public Bloc<NotificationState> {
public:
    NotificationBloc() : Bloc<NotificationState>(NotificationState{}) {}
};
