/*
 * Pure rules behind the series page: tile labels and minutes, progress-bar width, the episode
 * grid's height, and which season and episode the page opens on. resumeTarget first matches stored
 * continue-watching entries against the panel's episodes by whole id. It then turns that episode's
 * season number into a tab position and counts the episode's place among that season's episodes,
 * in list order.
 */
#include "views/contents/series_detail_rules.h"

#include "repositories/resume_entry.h"

#include <QHash>

#include <algorithm>

QString SeriesDetailRules::episodLabel(int seasonIndex, int episodIndex) {
    return QStringLiteral("S%1 E%2").arg(seasonIndex + 1).arg(episodIndex + 1);
}

QString SeriesDetailRules::minutes(const QString& durationSeconds) {
    bool ok = false;
    const qint64 seconds = durationSeconds.toLongLong(&ok);
    // Integer division truncates: 2759 s gives "45 Min". Unparsable text, zero and negative values
    // give "0 Min".
    return QString::number(ok && seconds > 0 ? seconds / 60 : 0) + QStringLiteral(" Min");
}

double SeriesDetailRules::progressWidth(double progress) {
    // Written as a negated comparison, so NaN gives 0 just like zero and negatives. Example: 0.5
    // gives 125 px, and anything above 1 is held at 250.
    if (!(progress > 0)) return 0;
    return std::min(progress, 1.0) * kProgressBox;
}

double SeriesDetailRules::gridHeight(double viewWidth, int columns, int count, bool large) {
    const double c = std::max(columns, 1);
    // count / c is a floating division. Example: 5 episodes in 4 columns gives 2.25 rows, held at
    // 2. A 1200-px view then gets 1200 / 4.8 * 2 = 500. With 2 episodes the result is 1.5 rows, so
    // the partial row counts too.
    const double rows = std::min(count / c + 1, 2.0);
    return std::max(viewWidth / (c * 1.2) * rows, large ? 300.0 : 270.0);
}

std::optional<SeriesDetailRules::Resume> SeriesDetailRules::resumeTarget(const QStringList& continueEntries,
                                                                         const QString& seriesId,
                                                                         const QList<SeasonModelPtr>& seasons,
                                                                         const QList<EpisodModelPtr>& episods) {
    // The first entry that names one of the series' episodes. Both ids may hold ":", so the
    // key is matched whole: "tv:show:x:d" is episode "d" of series "tv:show:x", or episode
    // "x:d" of "tv:show" only when that series has such an episode.
    QHash<QStringView, EpisodModelPtr> byId;
    for (const EpisodModelPtr& e : episods)
        if (e && !byId.contains(e->id)) byId.insert(e->id, e);
    EpisodModelPtr episod;
    for (const QString& entry : continueEntries) {
        const std::optional<QStringView> episodId = ResumeEntry::episodOf(ResumeEntry::keyOf(entry), seriesId);
        if (!episodId) continue;
        // An entry whose episode the panel no longer lists leaves episod null. The loop then goes
        // on to the next, older entry.
        episod = byId.value(*episodId);
        if (episod) break;
    }
    if (!episod) return std::nullopt;

    Resume resume;
    for (int i = 0; i < seasons.size(); ++i) {
        // Seasons are matched by their season number, not by their list position.
        if (seasons[i] && seasons[i]->seasonNumber == episod->season) {
            resume.seasonIndex = i;
            break;
        }
    }
    if (resume.seasonIndex < 0) return std::nullopt;
    int position = 0;
    for (const EpisodModelPtr& e : episods) {
        if (!e || e->season != episod->season) continue;
        // Counting stops at the very same pointer, so the position counts only the earlier
        // episodes of that season, in list order.
        if (e == episod) break;
        ++position;
    }
    resume.episodIndex = position;
    return resume;
}
