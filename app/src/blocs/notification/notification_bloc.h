#pragma once

// State holder.
class NotificationBloc {
public:
    NotificationBloc() = default;
};
