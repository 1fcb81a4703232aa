/*
 * Builds the season and episode lists of one series and publishes them as `EpisodsState` values.
 * M3U playlists reuse the lists their parser attached; panel playlists build them from the details
 * reply, marking each episode liked, watched and resumed from the stored keys. Search, clear and
 * select events only publish new states; watched and resume events first write through the player
 * repository, then change the matching listed record in place. Select handlers wait briefly and
 * drop their result when the bloc's life token ends or a clear comes in meanwhile, which `clears_`
 * counts.
 */
#include "blocs/episods/episods_bloc.h"

#include "app_localizations.h"
#include "blocs/content/content_bloc.h"
#include "models/json_object.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "repositories/panel_catalogue_reader.h"
#include "repositories/player_repository.h"
#include "repositories/resume_entry.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"

#include <QCoroTimer>
#include <QHash>

#include <simdjson.h>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// The wait between the SELECT_* and SELECTED_* states; a clear during it cancels the selection.
constexpr auto kSelectPause = 10ms;

// The field's value, nothing when it is absent or null.
std::optional<FieldValue> field(element object, std::string_view key) {
    element value;
    // Any lookup error, a missing key or an `object` that is not a JSON object, counts as absent,
    // like a null.
    if (object[key].get(value) || value.is_null()) return std::nullopt;
    return JsonObject::value(value);
}

// One episode group of the details: its key (the season number as the panel wrote it) and
// its episode objects.
struct Group {
    QString key;
    simdjson::dom::array episods;
};

// The groups of "episodes" in reply order. Panels send an object keyed by season number, or
// an array of arrays keyed by their first episode's "season"; a repeated key replaces the
// earlier group in its place.
std::optional<QList<Group>> readGroups(element episodes) {
    QList<Group> groups;
    QHash<QString, qsizetype> at;
    // A repeated key keeps the first group's place but takes the later list: keys "1", "2", "1"
    // give two groups, "1" first holding the third list.
    const auto put = [&](QString key, simdjson::dom::array list) {
        if (auto it = at.constFind(key); it != at.constEnd()) {
            groups[*it].episods = list;
            return;
        }
        at.insert(key, groups.size());
        groups.push_back(Group{std::move(key), list});
    };
    simdjson::dom::object byKey;
    // simdjson's get returns an error code, so `!` means success: `episodes` is an object.
    if (!episodes.get_object().get(byKey)) {
        // simdjson walks an object in document order, unlike a text-sorted map.
        for (auto [key, value] : byKey) {
            simdjson::dom::array list;
            // One group that is not an array fails the whole reading, not just that group.
            if (value.get_array().get(list)) return std::nullopt;
            put(QString::fromUtf8(key.data(), qsizetype(key.size())), list);
        }
        return groups;
    }
    simdjson::dom::array outer;
    if (episodes.get_array().get(outer)) return std::nullopt;
    for (element inner : outer) {
        simdjson::dom::array list;
        element first;
        // Each inner array must be non-empty and start with an object; an empty season array fails
        // the reading because at(0) errors.
        if (inner.get_array().get(list) || list.at(0).get(first) || first.type() != element_type::OBJECT)
            return std::nullopt;
        const std::optional<FieldValue> season = field(first, "season");
        // A missing or null "season" gives the key "null", which buildPanelLists then rejects as
        // not a number.
        put(season ? season->asText() : QStringLiteral("null"), list);
    }
    return groups;
}

// The listed episode that `key` ("<series id>", `separator`, "<episode id>") names. Ids may
// hold the separator themselves ("s-1" and "e-2" make "s-1-e-2"), so the key is matched whole
// rather than split.
EpisodModelPtr episodNamed(const QList<EpisodModelPtr>& episods, const QString& key, char16_t separator) {
    for (const EpisodModelPtr& episod : episods) {
        const QString& series = episod->seriesId;
        // Trace: series "s-1", episode "e-2", key "s-1-e-2": 7 == 3 + 1 + 3, the key starts with
        // "s-1", key[3] is the separator, and the rest is "e-2". The first match in list order
        // wins.
        if (key.size() == series.size() + 1 + episod->id.size() && key.startsWith(series) && key[series.size()] == separator &&
            QStringView(key).mid(series.size() + 1) == episod->id)
            return episod;
    }
    return nullptr;
}

}  // namespace

EpisodsBloc::EpisodsBloc()
    : Bloc<EpisodsState>(EpisodsState{}),
      player_(&getIt().get<PlayerRepository>()),
      storage_(&getIt().get<StorageRepository>()) {
    on<LoadEpisods>([this](const LoadEpisods& e) { return onLoadEpisods(e); });
    on<SearchEpisodsTitle>([this](const SearchEpisodsTitle& e) { return onSearchEpisodsTitle(e); });
    on<ClearEpisods>([this](const ClearEpisods& e) { return onClearEpisods(e); });
    on<WatchedEpisod>([this](const WatchedEpisod& e) { return onWatchedEpisod(e); });
    on<AddToContinueEpisods>([this](const AddToContinueEpisods& e) { return onAddToContinueEpisods(e); });
    on<SelectEpisod>([this](const SelectEpisod& e) { return onSelectEpisod(e); });
}

// Any malformed piece gives nothing, so a partly built list is never published. "episodes" is
// required; "seasons" is optional, but one bad entry in it fails the whole build.
std::optional<EpisodsBloc::Lists> EpisodsBloc::buildPanelLists(const ContentModel& series, const JsonReply& details,
                                                               const QStringList& favoriteKeys,
                                                               const QStringList& watchedKeys,
                                                               const QStringList& continueEntries,
                                                               const QString& seasonWord) {
    const std::optional<element> episodes = details.element("episodes");
    if (!episodes) return std::nullopt;

    QList<SeasonModelPtr> known;
    if (const std::optional<element> seasons = details.element("seasons")) {
        simdjson::dom::array list;
        if (seasons->get_array().get(list)) return std::nullopt;
        for (element value : list) {
            SeasonModelPtr season = SeasonModel::fromJson(JsonObject(value));
            if (!season) return std::nullopt;
            known.push_back(std::move(season));
        }
    }
    // Seasons are matched by their number as text; the first one listed wins.
    const auto knownSeason = [&](const QString& number) -> SeasonModelPtr {
        for (const SeasonModelPtr& season : known)
            if (season->seasonNumber == number) return season;
        return nullptr;
    };

    const std::optional<QList<Group>> groups = readGroups(*episodes);
    if (!groups) return std::nullopt;

    // Episode keys are "<series id>-<episode id>", resume entries "<series id>:<episode id>-<progress>".
    const CatalogueMarks marks = CatalogueMarks::from(favoriteKeys, watchedKeys, continueEntries);
    const QString& seriesId = series.id;
    Lists lists;
    for (const Group& group : *groups) {
        bool isNumber = false;
        // QString::toInt accepts "01", so key "01" gives season number 1 and the name "<season
        // word> 01". knownSeason still compares text, though, so it never matches a season
        // numbered "1".
        const int number = group.key.toInt(&isNumber);
        if (!isNumber) return std::nullopt;
        SeasonModelPtr season = knownSeason(group.key);
        if (!season) {
            season = SeasonModel::fromMap(FieldMap{{"name", FieldValue(seasonWord + u' ' + group.key)},
                                                   {"season_number", FieldValue(number)},
                                                   {"cover", FieldValue(series.icon)}});
            if (!season) return std::nullopt;
        }
        lists.seasons.push_back(std::move(season));

        for (element value : group.episods) {
            if (value.type() != element_type::OBJECT) return std::nullopt;
            QString overview, duration, icon;
            element info;
            // The else branch covers a missing or null "info": only the icon is worked out, and
            // the overview and duration stay empty.
            if (!value["info"].get(info) && !info.is_null()) {
                // Panels send [] where an object was expected: every field not read yet is "".
                if (info.type() == element_type::OBJECT) {
                    const auto plot = field(info, "overview");
                    // An overview that is not text leaves all three fields empty. A missing
                    // "duration_secs" gives "0" only on this path.
                    if (!plot || plot->isText()) {
                        overview = plot ? plot->text() : QString();
                        const auto seconds = field(info, "duration_secs");
                        duration = seconds ? seconds->asText() : QStringLiteral("0");
                        const auto image = field(info, "movie_image");
                        if (!image || image->isText()) icon = image ? image->text() : QString();
                    }
                }
            } else {
                // A season number sent as a number never equals the seasons' text numbers.
                const auto seasonValue = field(value, "season");
                // The cover of the season whose text number matches; otherwise the series icon.
                const SeasonModelPtr cover = seasonValue && seasonValue->isText() ? knownSeason(seasonValue->text()) : nullptr;
                icon = cover ? cover->icon : series.icon;
            }

            const auto titleValue = field(value, "title");
            QString title = titleValue ? titleValue->asText() : QString();
            // Fallback title: series "Show" with episode_num 3 gives "Show-3"; with no episode_num
            // it gives "Show-".
            if (title.isEmpty()) {
                const auto episodeNumber = field(value, "episode_num");
                title = series.title + u'-' + (episodeNumber ? episodeNumber->asText() : QString());
            }

            const auto idValue = field(value, "id");
            // A missing id becomes the text "null", so the favourite and watched key is "<series
            // id>-null".
            const QString episodId = idValue ? idValue->asText() : QStringLiteral("null");
            const QString key = seriesId + u'-' + episodId;
            EpisodModelPtr episod = EpisodModel::fromJson(
                JsonObject(value), FieldMap{{"series_id", FieldValue(seriesId)},
                                            {"title", FieldValue(title)},
                                            {"movie_image", FieldValue(icon)},
                                            {"overview", FieldValue(overview)},
                                            {"duration", FieldValue(duration)},
                                            {"liked", FieldValue(marks.favorites.contains(key))},
                                            {"watched", FieldValue(marks.watched.contains(key))},
                                            {"progress", FieldValue(marks.progress.value(ResumeEntry::episodKey(seriesId, episodId), 0.0))}});
            if (!episod) return std::nullopt;
            lists.episods.push_back(std::move(episod));
        }
    }
    return lists;
}

QCoro::Task<> EpisodsBloc::onLoadEpisods(LoadEpisods event) {
    // The lists are emptied in the LOADING state, so no screen shows the previous series while
    // this one is built.
    EpisodsState loading = state().copyWith(EpisodsProcessStatus::LOADING);
    loading.seasons.clear();
    loading.episods.clear();
    emitState(std::move(loading));

    std::optional<Lists> lists;
    // Without a series, `lists` stays empty and the state below is FAILED with empty lists.
    if (event.series && globals().isM3uPlaylist) {
        // The parser attached them, marks included.
        lists = Lists{event.series->seasons, event.series->episods};
    } else if (event.series) {
        lists = buildPanelLists(*event.series, event.details, storage_->getFavoriteContents(ContentsType::episod),
                                storage_->getWatchedContents(ContentsType::episod),
                                storage_->getListData(QStringLiteral("continue-watch-episods")),
                                loc().season());
    }

    EpisodsState next = state().copyWith(lists ? EpisodsProcessStatus::LOADED : EpisodsProcessStatus::FAILED);
    next.seasons = lists ? std::move(lists->seasons) : QList<SeasonModelPtr>{};
    next.episods = lists ? std::move(lists->episods) : QList<EpisodModelPtr>{};
    next.dropStaleSelections();
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> EpisodsBloc::onSearchEpisodsTitle(SearchEpisodsTitle event) {
    EpisodsState next = state().copyWith(EpisodsProcessStatus::SEARCH);
    next.searchTitle = std::move(event.title);
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> EpisodsBloc::onClearEpisods(ClearEpisods) {
    // A select handler that is still pausing sees a changed count and drops its result.
    ++clears_;
    emitState(EpisodsState{});
    co_return;
}

// The records are changed in place and published with the same list. An episode that is not
// in the list (another series opened meanwhile) keeps the storage change and still ends with
// the result status.

QCoro::Task<> EpisodsBloc::onWatchedEpisod(WatchedEpisod event) {
    // After each await, `*life` decides whether the handler may still read or publish state.
    const auto life = lifeToken();
    emitState(state().copyWith(EpisodsProcessStatus::WATCH));
    // A key of an episode that is not listed (another series opened meanwhile) can only be
    // guessed at; its series id is then the text before the first "-".
    const EpisodModelPtr listed = episodNamed(state().episods, event.key, u'-');
    const QString seriesId = listed ? listed->seriesId : event.key.section(u'-', 0, 0);

    // The first watched episode makes the series itself watched. The listed episodes carry
    // their marks; the stored keys are only searched for a series that is not open, where
    // "s-1-e" may be taken for an episode of series "s".
    bool seriesSeen = storage_->getWatchedContents(ContentsType::series).contains(seriesId);
    // The listed episode is not marked until after the await below, so on its first watch no
    // listed record is watched yet and the series gets marked.
    if (!seriesSeen && listed) {
        const QList<EpisodModelPtr>& episods = state().episods;
        seriesSeen = std::any_of(episods.begin(), episods.end(),
                                 [&](const EpisodModelPtr& e) { return e->watched && e->seriesId == seriesId; });
    } else if (!seriesSeen) {
        const QString prefix = seriesId + u'-';
        for (const QString& key : storage_->getWatchedContents(ContentsType::episod)) {
            if (key.startsWith(prefix)) {
                seriesSeen = true;
                break;
            }
        }
    }
    if (!seriesSeen) {
        // With no context, or no ContentBloc reachable from it, the series mark is skipped, but
        // the episode is still recorded.
        if (ContentBloc* content = BlocProvider::read<ContentBloc>(event.context.data()))
            content->watched(ContentsType::series, seriesId);
    }

    // The storage write runs before the life check, so it stands even if the bloc is gone when it
    // finishes.
    co_await player_->watched(ContentsType::episod, event.key);
    if (!*life) co_return;
    EpisodsState next = state().copyWith(EpisodsProcessStatus::WATCHED);
    // The lookup runs again on the current list because a load may have replaced it during the
    // await; a missing episode changes no record, but WATCHED is still published.
    if (const EpisodModelPtr episod = episodNamed(next.episods, event.key, u'-')) episod->watched = true;
    emitState(std::move(next));
}

QCoro::Task<> EpisodsBloc::onAddToContinueEpisods(AddToContinueEpisods event) {
    const auto life = lifeToken();
    emitState(state().copyWith(EpisodsProcessStatus::WATCH));
    co_await player_->saveToContinueWatching(ContentsType::episod, event.key, event.progress);
    if (!*life) co_return;
    EpisodsState next = state().copyWith(EpisodsProcessStatus::WATCHED);
    // Resume keys join the series and episode ids with ':', unlike the '-' of watched keys.
    if (const EpisodModelPtr episod = episodNamed(next.episods, event.key, u':')) episod->progress = event.progress;
    emitState(std::move(next));
}

QCoro::Task<> EpisodsBloc::onSelectEpisod(SelectEpisod event) {
    const auto life = lifeToken();
    const quint64 clears = clears_;
    if (event.isSeason) {
        // Choosing the index that is already selected publishes nothing.
        if (event.index == state().selectedSeasonIndex) co_return;
        emitState(state().copyWith(EpisodsProcessStatus::SELECT_SEASON));
        co_await QCoro::sleepFor(kSelectPause);
        if (!*life || clears != clears_) co_return;
        EpisodsState next = state().copyWith(EpisodsProcessStatus::SELECTED_SEASON);
        next.selectedSeasonIndex = event.index;
        // A new season drops the episode selection, whose index belonged to the previous season's
        // list.
        next.selectedEpisodIndex = -1;
        emitState(std::move(next));
    } else {
        if (event.index == state().selectedEpisodIndex) co_return;
        emitState(state().copyWith(EpisodsProcessStatus::SELECT_EPISOD));
        co_await QCoro::sleepFor(kSelectPause);
        if (!*life || clears != clears_) co_return;
        EpisodsState next = state().copyWith(EpisodsProcessStatus::SELECTED_EPISOD);
        next.selectedEpisodIndex = event.index;
        emitState(std::move(next));
    }
}
