/*
 * Kinds of content and the steps each screen state moves through. Every ProcessStatus enum starts
 * at INIT, and most pair an action (LIKE, WATCH, SEARCH) with its finished form (LIKED, WATCHED,
 * SEARCHED).
 */
#pragma once

// Kind of a content item; chooses storage keys, panel actions, fixed categories and the
// stream address kind.
enum class ContentsType { movie, episod, series, channel, program, none, m3u };

enum class ContentProcessStatus {
    INIT, LOADING, FAILED, LOADED, SELECTED_CATEGORY, SELECTED_CONTENT, SEARCH, SEARCHED, LIKE, LIKED,
    WATCH, WATCHED, CLEAR, CLEARED, UPDATE_PROGRAMS, UPDATED_PROGRAMS, SELECT_PROGRAM, SELECTED_PROGRAM
};

// Unlike ContentProcessStatus, SEARCH has no SEARCHED step here, and seasons and episodes each
// have their own select steps.
enum class EpisodsProcessStatus {
    INIT, LOADING, FAILED, LOADED, SELECT_EPISOD, SELECT_SEASON, SELECTED_SEASON, SELECTED_EPISOD, SEARCH,
    LIKE, LIKED, WATCH, WATCHED
};

enum class PlayListProcessStatus { INIT, SELECTED, UPDATED };
enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };
enum class UserProcessStatus { INIT, EXPIRE_UPDATE, EXPIRE_UPDATED };
enum class ThemeProcessStatus { INIT, LOADING, SELECT };
enum class NotiProcessStatus { INIT, SELECT };

enum class PlayerStatus { none, playing, buffering, error };
