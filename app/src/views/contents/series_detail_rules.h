#pragma once

#include "models/episod_model.h"
#include "models/season_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the series detail page that need no window: the tiles' texts, the height of
// the episode area and which episode the page opens on.
class SeriesDetailRules {
public:
    // "S2 E5": positions counted from 1, whatever the panel numbers its seasons and episodes.
    static QString episodLabel(int seasonIndex, int episodIndex);
    // "45 Min" for a duration of 2700 seconds; a duration that is no whole number, or below
    // zero, counts 0.
    static QString minutes(const QString& durationSeconds);
    // Width of an episode's progress bar: its share of the 250-px picture box, within it.
    static double progressWidth(double progress);
    static constexpr double kProgressBox = 250;

    // Height of the episode area for a view `viewWidth` wide with `columns` columns and
    // `count` episodes shown: at most two rows of tiles (1.2 wide to high), at least 300 in
    // the large layout and 270 otherwise.
    static double gridHeight(double viewWidth, int columns, int count, bool large);

    struct Resume {
        int seasonIndex = -1;
        int episodIndex = -1;  // position among that season's episodes
        bool operator==(const Resume&) const = default;
    };
    // The episode to open on: the newest entry of `continueEntries` ("<series id>:<episode
    // id>-<progress>", newest first) that names one of `episods` of `seriesId`, with the
    // position of its season in `seasons` and its position in that season. Entries of
    // episodes the panel no longer lists are passed over. Nothing when no entry or season fits.
    static std::optional<Resume> resumeTarget(const QStringList& continueEntries, const QString& seriesId,
                                              const QList<SeasonModelPtr>& seasons, const QList<EpisodModelPtr>& episods);
};
