#pragma once

#include "blocs/episods/episods_event.h"
#include "blocs/episods/episods_state.h"
#include "platform/runtime/bloc.h"

#include <QCoroTask>

#include <optional>

class PlayerRepository;
class StorageRepository;

// The seasons and episodes of the open series with their favourite, watched and resume
// marks, the selected season and episode, and the episode search text. One instance lives
// as long as the application root; a series detail screen clears it when it opens and leaves.
class EpisodsBloc : public Bloc<EpisodsState> {
public:
    // Takes its repositories from the service locator.
    EpisodsBloc();

    void loadEpisods(QObject* context, ContentModelPtr series, JsonReply details) {
        add(LoadEpisods{context, std::move(series), std::move(details)});
    }
    void searchTitle(QString title) { add(SearchEpisodsTitle{std::move(title)}); }
    void clear() { add(ClearEpisods{}); }
    void watched(QObject* context, QString key) { add(WatchedEpisod{context, std::move(key)}); }
    void addToContinueEpisods(QString key, double progress) { add(AddToContinueEpisods{std::move(key), progress}); }
    void selectEpisod(bool isSeason, int index) { add(SelectEpisod{isSeason, index}); }

private:
    struct Lists {
        QList<SeasonModelPtr> seasons;
        QList<EpisodModelPtr> episods;
    };
    // The seasons and episodes of a panel series from its details reply, marked from the
    // given favourite and watched keys ("<series id>-<episode id>") and resume entries
    // ("<series id>:<episode id>-<progress>"). Nothing when the details have no readable
    // "episodes", a group key is not a number or a record breaks its rules.
    static std::optional<Lists> buildPanelLists(const ContentModel& series, const JsonReply& details,
                                                const QStringList& favoriteKeys, const QStringList& watchedKeys,
                                                const QStringList& continueEntries, const QString& seasonWord);

    QCoro::Task<> onLoadEpisods(LoadEpisods event);
    QCoro::Task<> onSearchEpisodsTitle(SearchEpisodsTitle event);
    QCoro::Task<> onClearEpisods(ClearEpisods event);
    QCoro::Task<> onWatchedEpisod(WatchedEpisod event);
    QCoro::Task<> onAddToContinueEpisods(AddToContinueEpisods event);
    QCoro::Task<> onSelectEpisod(SelectEpisod event);

    PlayerRepository* player_;
    StorageRepository* storage_;
    // Counts the clears: a selection still pausing when the series it was made for was closed
    // must not land in the next series' state.
    quint64 clears_ = 0;
};
