#pragma once

// Payload codec and request tokens of the maker's API.
class DataEncodeRepository {
public:
    DataEncodeRepository() = default;
};
