#pragma once

// State holder.
class UserBloc {
public:
    UserBloc() = default;
};
