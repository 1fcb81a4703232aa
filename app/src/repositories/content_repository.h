#pragma once

// Panel catalogues, the M3U parser, details, the programme guide and TMDB cast data.
class ContentRepository {
public:
    ContentRepository() = default;
};
