#pragma once

#include "blocs/content/content_event.h"
#include "blocs/content/content_state.h"
#include "platform/runtime/bloc.h"

#include <QCoroTask>
#include <QFuture>
#include <QStringList>

#include <optional>

class ContentRepository;
class PlayerRepository;
class StorageRepository;

// The selected playlist's catalogues (from the panel account or the M3U file), with the
// favourite, watched and resume marks of their records, the search texts, the live
// selection and the catch-up programmes. One instance lives as long as the application root.
//
// Searches: the newest text of each search field wins, however fast the letters come.
//
// Loads: the newest load wins. A load that is overtaken (by a newer load, a playlist
// selection or a reset) or whose playlist's data box is no longer the selected one drops its
// results instead of publishing them, and stops asking the repository for more.
class ContentBloc : public Bloc<ContentState> {
public:
    // Takes its repositories from the service locator.
    ContentBloc();

    // Categories of these ids stay in the lists even when no item refers to them.
    const QStringList builtInCategoryIds{QStringLiteral("all"), QStringLiteral("recent"),
                                         QStringLiteral("continue-watching"), QStringLiteral("favorites")};

    void loadContents(QString m3uUrl = QString()) { add(LoadContents{std::move(m3uUrl)}); }
    void searchTitle(bool isFirst, QString title) { add(SearchContentTitle{isFirst, std::move(title)}); }
    void clearSearch(bool isFirst) { add(ClearContentSearch{isFirst}); }
    void liked(ContentsType type, QString id, bool liked) { add(LikedContent{type, std::move(id), liked}); }
    void watched(ContentsType type, QString id) { add(WatchedContent{type, std::move(id)}); }
    void addToContinueMovies(QString id, double progress) { add(AddToContinueMovies{std::move(id), progress}); }
    void removeFromContinueMovies(QString id) { add(RemoveFromContinueMovies{std::move(id)}); }
    void clearLocalContent(QObject* context, ContentsType type, QStringList list, bool flag = true) {
        add(ClearLocalContent{context, type, std::move(list), flag});
    }
    void selectChannel(bool isCategory, int index) { add(SelectChannel{isCategory, index}); }
    void updatePrograms(QList<ProgramModelPtr> programs) { add(UpdatePrograms{std::move(programs)}); }
    void selectProgram(int index) { add(SelectProgram{index}); }
    void clear() { add(ClearContents{}); }

    // Makes every running load stale. The playlist service calls it when it starts selecting
    // another playlist, before the data box changes: what the running load still brings
    // belongs to the playlist that is being left.
    void invalidateLoads() { ++loadGeneration_; }

private:
    // The six lists of one load, categories first.
    struct Catalogues {
        QList<CategoryModelPtr> movieCategories;
        QList<CategoryModelPtr> seriesCategories;
        QList<CategoryModelPtr> channelCategories;
        QList<ContentModelPtr> movies;
        QList<ContentModelPtr> series;
        QList<ChannelModelPtr> channels;
        CatalogueCounts counts;
        CatalogueSortKeys sortKeys;
        // The movies' sort keys when their working out started before the filtering step.
        QFuture<ContentSortKeys> movieKeys;
    };
    // Which load a running handler belongs to: its generation and its playlist's data box.
    struct LoadTicket {
        quint64 generation;
        QString box;
    };

    QCoro::Task<> onLoadContents(LoadContents event);
    QCoro::Task<> onSearchContentTitle(SearchContentTitle event);
    QCoro::Task<> onClearContentSearch(ClearContentSearch event);
    QCoro::Task<> onLikedContent(LikedContent event);
    QCoro::Task<> onWatchedContent(WatchedContent event);
    QCoro::Task<> onAddToContinueMovies(AddToContinueMovies event);
    QCoro::Task<> onRemoveFromContinueMovies(RemoveFromContinueMovies event);
    QCoro::Task<> onClearLocalContent(ClearLocalContent event);
    QCoro::Task<> onSelectChannel(SelectChannel event);
    QCoro::Task<> onUpdatePrograms(UpdatePrograms event);
    QCoro::Task<> onSelectProgram(SelectProgram event);
    QCoro::Task<> onClearContents(ClearContents event);

    // Nothing when the load went stale on the way.
    QCoro::Task<std::optional<Catalogues>> fetchCatalogues(QString m3uUrl, LoadTicket ticket);
    // Drops the categories no item refers to (except `keep`), counts the items of the rest and
    // works out the sort orders of the movies and series.
    static Catalogues withoutUnusedCategories(Catalogues lists, QStringList keep);
    // Moves the six lists out of `state`, leaving them empty (and their counts zero).
    static Catalogues takeCatalogues(ContentState& state);
    // Drops the lists; the records they alone held are freed off the UI thread, before the
    // next load's records are built.
    void releaseOnWorker(Catalogues lists);
    bool isCurrent(const LoadTicket& ticket) const;
    // Counts the texts given to the item search field (true) or the category search field.
    quint64& searchGeneration(bool isFirst) { return isFirst ? itemSearchGeneration_ : categorySearchGeneration_; }

    PlayerRepository* player_;
    StorageRepository* storage_;
    ContentRepository* content_;
    quint64 loadGeneration_ = 0;
    quint64 itemSearchGeneration_ = 0;
    quint64 categorySearchGeneration_ = 0;
};
