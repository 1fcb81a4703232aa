#include "blocs/content/content_bloc.h"

#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/utils/future_result.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QtConcurrent>

#include <chrono>
#include <exception>
#include <utility>

using namespace std::chrono_literals;

namespace {

// The short pause of the search handlers: lets the in-progress status reach the screens
// before the result replaces it.
constexpr auto kSearchPause = 10ms;

// Below this many records, freeing them costs less than the hop to a worker.
constexpr qsizetype kReleaseInlineRecords = 2000;

template <typename Ptr>
Ptr findById(const QList<Ptr>& list, const QString& id) {
    for (const Ptr& record : list)
        if (record->id == id) return record;
    return nullptr;
}

QList<CategoryModelPtr> usedCategories(const QList<CategoryModelPtr>& categories, const CategoryCounts& counts,
                                       const QStringList& keep) {
    QList<CategoryModelPtr> kept;
    kept.reserve(categories.size());
    for (const CategoryModelPtr& category : categories)
        if (keep.contains(category->id) || counts.holds(category->id)) kept.push_back(category);
    return kept;
}

// The marks of `kind` changed on the records of `state`: their counts follow.
void recountMarks(ContentState& state, ContentsType kind) {
    CatalogueCounts& counts = state.counts;
    switch (kind) {
        case ContentsType::movie: counts.movies = counts.movies.withMarksOf(state.movies); break;
        case ContentsType::series: counts.series = counts.series.withMarksOf(state.series); break;
        case ContentsType::channel:
            counts.channels = counts.channels.withMarksOf(state.channels, false);
            counts.catchUpChannels = counts.catchUpChannels.withMarksOf(state.channels, true);
            break;
        default: break;
    }
}

}  // namespace

ContentBloc::ContentBloc()
    : Bloc<ContentState>(ContentState{}),
      player_(&getIt().get<PlayerRepository>()),
      storage_(&getIt().get<StorageRepository>()),
      content_(&getIt().get<ContentRepository>()) {
    on<LoadContents>([this](const LoadContents& e) { return onLoadContents(e); });
    on<SearchContentTitle>([this](const SearchContentTitle& e) { return onSearchContentTitle(e); });
    on<ClearContentSearch>([this](const ClearContentSearch& e) { return onClearContentSearch(e); });
    on<LikedContent>([this](const LikedContent& e) { return onLikedContent(e); });
    on<WatchedContent>([this](const WatchedContent& e) { return onWatchedContent(e); });
    on<AddToContinueMovies>([this](const AddToContinueMovies& e) { return onAddToContinueMovies(e); });
    on<RemoveFromContinueMovies>([this](const RemoveFromContinueMovies& e) { return onRemoveFromContinueMovies(e); });
    on<ClearLocalContent>([this](const ClearLocalContent& e) { return onClearLocalContent(e); });
    on<SelectChannel>([this](const SelectChannel& e) { return onSelectChannel(e); });
    on<UpdatePrograms>([this](const UpdatePrograms& e) { return onUpdatePrograms(e); });
    on<SelectProgram>([this](const SelectProgram& e) { return onSelectProgram(e); });
    on<ClearContents>([this](const ClearContents& e) { return onClearContents(e); });
}

bool ContentBloc::isCurrent(const LoadTicket& ticket) const {
    return ticket.generation == loadGeneration_ && storage_->dataBoxName() == ticket.box;
}

// --- loading ------------------------------------------------------------------------------

QCoro::Task<> ContentBloc::onLoadContents(LoadContents event) {
    const LoadTicket ticket{++loadGeneration_, storage_->dataBoxName()};
    const auto life = lifeToken();

    ContentState loading = state().copyWith(ContentProcessStatus::LOADING);
    Catalogues previous = takeCatalogues(loading);
    loading.searchTitle.clear();
    loading.secondSearchTitle.clear();
    emitState(std::move(loading));
    releaseOnWorker(std::move(previous));

    std::optional<Catalogues> lists;
    bool failed = false;
    try {
        lists = co_await fetchCatalogues(event.m3uUrl, ticket);
        if (!lists || !*life || !isCurrent(ticket)) co_return;
        // Thousands of categories against a hundred thousand items: off the UI thread.
        // Named, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
        QFuture<Catalogues> filtering =
            QtConcurrent::run(&ContentBloc::withoutUnusedCategories, std::move(*lists), builtInCategoryIds);
        lists = co_await takeFutureResult(std::move(filtering));
    } catch (const std::exception& error) {
        qWarning("ContentBloc: load failed: %s", error.what());
        failed = true;
    } catch (...) {
        qWarning("ContentBloc: load failed");
        failed = true;
    }
    if (!*life || !isCurrent(ticket)) co_return;

    // Built on the state as it is now: searches and selections may have changed meanwhile.
    // Only this load fills the lists it emptied, so a failed one leaves them empty.
    ContentState next = state().copyWith(failed ? ContentProcessStatus::FAILED : ContentProcessStatus::LOADED);
    if (!failed) {
        next.movieCategories = std::move(lists->movieCategories);
        next.seriesCategories = std::move(lists->seriesCategories);
        next.channelCategories = std::move(lists->channelCategories);
        next.movies = std::move(lists->movies);
        next.series = std::move(lists->series);
        next.channels = std::move(lists->channels);
        next.counts = std::move(lists->counts);
        next.sortKeys = std::move(lists->sortKeys);
    }
    next.dropStaleSelections();
    emitState(std::move(next));
}

QCoro::Task<std::optional<ContentBloc::Catalogues>> ContentBloc::fetchCatalogues(QString m3uUrl, LoadTicket ticket) {
    const auto life = lifeToken();
    const auto stale = [&] { return !*life || !isCurrent(ticket); };
    Catalogues lists;

    if (!m3uUrl.isEmpty()) {
        M3uParser::Result parsed = co_await content_->parseM3U(m3uUrl);
        if (stale()) co_return std::nullopt;
        lists.movieCategories = std::move(parsed.movieCategories);
        lists.seriesCategories = std::move(parsed.seriesCategories);
        lists.channelCategories = std::move(parsed.channelCategories);
        lists.movies = std::move(parsed.movies);
        lists.series = std::move(parsed.series);
        lists.channels = std::move(parsed.channels);
        co_return lists;
    }

    // One after the other, in this order: the movie categories start the repository's
    // refresh decision for the whole load.
    lists.movieCategories = co_await content_->getCategories(ContentsType::movie);
    if (stale()) co_return std::nullopt;
    lists.seriesCategories = co_await content_->getCategories(ContentsType::series);
    if (stale()) co_return std::nullopt;
    lists.channelCategories = co_await content_->getCategories(ContentsType::channel);
    if (stale()) co_return std::nullopt;
    lists.movies = co_await content_->getContents(ContentsType::movie);
    if (stale()) co_return std::nullopt;
    // The movies' sort keys, the longest part of the filtering step, are worked out while the
    // series and channels are read.
    lists.movieKeys = QtConcurrent::run(&ContentSortKeys::of, lists.movies);
    lists.series = co_await content_->getContents(ContentsType::series);
    if (stale()) co_return std::nullopt;
    lists.channels = co_await content_->getChannels();
    if (stale()) co_return std::nullopt;
    co_return lists;
}

ContentBloc::Catalogues ContentBloc::takeCatalogues(ContentState& state) {
    Catalogues lists{std::exchange(state.movieCategories, {}), std::exchange(state.seriesCategories, {}),
                     std::exchange(state.channelCategories, {}), std::exchange(state.movies, {}),
                     std::exchange(state.series, {}),          std::exchange(state.channels, {}),
                     std::exchange(state.counts, {}),          std::exchange(state.sortKeys, {}),
                     {}};
    return lists;
}

void ContentBloc::releaseOnWorker(Catalogues lists) {
    // A big account's records are a few million small blocks: freeing them would hold the UI
    // thread for a good fraction of a second. Whatever a screen still holds stays alive.
    if (lists.movies.size() + lists.series.size() + lists.channels.size() < kReleaseInlineRecords) return;
    content_->runOnDecodeWorker([lists = std::move(lists)]() mutable { lists = Catalogues{}; });
}

ContentBloc::Catalogues ContentBloc::withoutUnusedCategories(Catalogues lists, QStringList keep) {
    // The sort keys are most of this work: the two lists' keys are worked out on other workers
    // while this one counts. Named futures, as above.
    QFuture<ContentSortKeys> movieKeys =
        lists.movieKeys.isValid() ? std::exchange(lists.movieKeys, {}) : QtConcurrent::run(&ContentSortKeys::of, lists.movies);
    QFuture<ContentSortKeys> seriesKeys = QtConcurrent::run(&ContentSortKeys::of, lists.series);
    lists.counts = CatalogueCounts::of(lists.movies, lists.series, lists.channels);
    lists.movieCategories = usedCategories(lists.movieCategories, lists.counts.movies, keep);
    lists.seriesCategories = usedCategories(lists.seriesCategories, lists.counts.series, keep);
    lists.channelCategories = usedCategories(lists.channelCategories, lists.counts.channels, keep);
    lists.sortKeys = {movieKeys.takeResult(), seriesKeys.takeResult()};
    return lists;
}

// --- searches -----------------------------------------------------------------------------

// Letters typed within one pause all wait at once, and only the newest text of a field is
// published. Were each published in turn, the category text (which takes no part in the
// state's equality) would stay at the first letter: the later letters' results look the same
// as the first one's and are not published.
QCoro::Task<> ContentBloc::onSearchContentTitle(SearchContentTitle event) {
    const auto life = lifeToken();
    const quint64 generation = ++searchGeneration(event.isFirst);
    emitState(state().copyWith(ContentProcessStatus::SEARCH));
    co_await QCoro::sleepFor(kSearchPause);
    if (!*life || generation != searchGeneration(event.isFirst)) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::SEARCHED);
    (event.isFirst ? next.searchTitle : next.secondSearchTitle) = event.title;
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onClearContentSearch(ClearContentSearch event) {
    const auto life = lifeToken();
    const quint64 generation = ++searchGeneration(event.isFirst);
    emitState(state().copyWith(ContentProcessStatus::SEARCH));
    co_await QCoro::sleepFor(kSearchPause);
    if (!*life || generation != searchGeneration(event.isFirst)) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::SEARCHED);
    if (event.isFirst) {
        next.searchTitle.clear();
        next.selectedChannelIndex = -1;
        next.selectedChannelCategoryIndex = -1;
    } else {
        next.secondSearchTitle.clear();
    }
    emitState(std::move(next));
}

// --- marks --------------------------------------------------------------------------------
//
// The records are changed in place and the result is published with the same lists: the
// status change alone makes it a new state. When no record has the id (another playlist was
// loaded meanwhile, or the item comes from another screen's list) the storage change stands
// and the result is still published, so no screen waits on an in-progress status.

QCoro::Task<> ContentBloc::onLikedContent(LikedContent event) {
    const auto life = lifeToken();
    emitState(state().copyWith(ContentProcessStatus::LIKE));
    co_await player_->liked(event.type, event.id);
    if (!*life) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::LIKED);
    // The store turns membership over whatever the screen believed: what it holds now is the
    // truth (two quick taps would otherwise show "liked" over an unliked item).
    const bool liked = storage_->getFavoriteContents(event.type).contains(event.id);
    switch (event.type) {
        case ContentsType::movie:
            if (auto movie = findById(next.movies, event.id)) movie->liked = liked;
            break;
        case ContentsType::series:
            if (auto series = findById(next.series, event.id)) series->liked = liked;
            break;
        case ContentsType::channel:
            if (auto channel = findById(next.channels, event.id)) channel->liked = liked;
            break;
        default: break;
    }
    recountMarks(next, event.type);
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onWatchedContent(WatchedContent event) {
    const auto life = lifeToken();
    emitState(state().copyWith(ContentProcessStatus::WATCH));
    co_await player_->watched(event.type, event.id);
    if (!*life) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::WATCHED);
    switch (event.type) {
        case ContentsType::movie:
            if (auto movie = findById(next.movies, event.id)) movie->watched = true;
            break;
        case ContentsType::series:
            if (auto series = findById(next.series, event.id)) series->watched = true;
            break;
        case ContentsType::channel:
            if (auto channel = findById(next.channels, event.id)) channel->watched = true;
            break;
        default: break;
    }
    recountMarks(next, event.type);
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onAddToContinueMovies(AddToContinueMovies event) {
    const auto life = lifeToken();
    emitState(state().copyWith(ContentProcessStatus::WATCH));
    co_await player_->saveToContinueWatching(ContentsType::movie, event.id, event.progress);
    if (!*life) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::WATCHED);
    if (auto movie = findById(next.movies, event.id)) movie->progress = event.progress;
    recountMarks(next, ContentsType::movie);
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onRemoveFromContinueMovies(RemoveFromContinueMovies event) {
    const auto life = lifeToken();
    emitState(state().copyWith(ContentProcessStatus::WATCH));
    co_await player_->removeFromContinueWatching(event.id);
    if (!*life) co_return;
    ContentState next = state().copyWith(ContentProcessStatus::WATCHED);
    if (auto movie = findById(next.movies, event.id)) movie->progress = 0.0;
    recountMarks(next, ContentsType::movie);
    emitState(std::move(next));
}

QCoro::Task<> ContentBloc::onClearLocalContent(ClearLocalContent event) {
    emitState(state().copyWith(ContentProcessStatus::CLEAR));
    ContentState next = state().copyWith(ContentProcessStatus::CLEARED);
    // Favourites and the episodes' resume positions are not history: they stay.
    switch (event.type) {
        case ContentsType::movie:
            storage_->saveStringData(QStringLiteral("continue-watch-movies"), QString());
            storage_->saveStringData(QStringLiteral("watched-movies"), QString());
            for (const ContentModelPtr& movie : next.movies) {
                movie->watched = false;
                movie->progress = 0.0;
            }
            break;
        case ContentsType::series:
            storage_->saveStringData(QStringLiteral("watched-episods"), QString());
            storage_->saveStringData(QStringLiteral("watched-series"), QString());
            for (const ContentModelPtr& series : next.series) {
                series->watched = false;
                series->progress = 0.0;
            }
            break;
        case ContentsType::channel:
            storage_->saveStringData(QStringLiteral("watched-channels"), QString());
            for (const ChannelModelPtr& channel : next.channels) channel->watched = false;
            break;
        default: break;
    }
    recountMarks(next, event.type);
    emitState(std::move(next));
    co_return;
}

// --- selections ---------------------------------------------------------------------------

QCoro::Task<> ContentBloc::onSelectChannel(SelectChannel event) {
    if (event.isCategory) {
        if (event.index == state().selectedChannelCategoryIndex) co_return;
        ContentState next = state().copyWith(ContentProcessStatus::SELECTED_CATEGORY);
        next.selectedChannelCategoryIndex = event.index;
        next.selectedChannelIndex = -1;
        emitState(std::move(next));
    } else {
        if (event.index == state().selectedChannelIndex) co_return;
        ContentState next = state().copyWith(ContentProcessStatus::SELECTED_CONTENT);
        next.selectedChannelIndex = event.index;
        emitState(std::move(next));
    }
}

QCoro::Task<> ContentBloc::onUpdatePrograms(UpdatePrograms event) {
    emitState(state().copyWith(ContentProcessStatus::UPDATE_PROGRAMS));
    ContentState next = state().copyWith(ContentProcessStatus::UPDATED_PROGRAMS);
    next.programs = std::move(event.programs);
    next.selectedProgramIndex = -1;
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> ContentBloc::onSelectProgram(SelectProgram event) {
    emitState(state().copyWith(ContentProcessStatus::SELECT_PROGRAM));
    ContentState next = state().copyWith(ContentProcessStatus::SELECTED_PROGRAM);
    next.selectedProgramIndex = event.index;
    emitState(std::move(next));
    co_return;
}

QCoro::Task<> ContentBloc::onClearContents(ClearContents) {
    // A load still running belongs to the playlist that is gone.
    ++loadGeneration_;
    ContentState next = state().copyWith(ContentProcessStatus::INIT);
    Catalogues previous = takeCatalogues(next);
    next.dropStaleSelections();
    emitState(std::move(next));
    releaseOnWorker(std::move(previous));
    co_return;
}
