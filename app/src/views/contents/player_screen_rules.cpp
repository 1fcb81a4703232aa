/*
 * Window-free rules of the movie and episode player, all pure static functions. Positions and
 * durations are cut to whole seconds before any comparison. Those seconds decide what leaving an
 * item does to its continue-watching entry, when the resume question appears and at which second
 * it points. A skip moves to a neighbour within the current movie's category or within the
 * season's episode list. Episodes use two keys for the same series and episode pair, one per list.
 */
#include "views/contents/player_screen_rules.h"

#include "repositories/resume_entry.h"

namespace {
// Truncates toward zero, so 10.9 s counts as 10. A position must therefore reach 11 whole seconds
// to pass kMinSavedPosition.
qint64 wholeSeconds(MediaTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t).count(); }
}  // namespace

PlayerScreenRules::ContinueEntry PlayerScreenRules::continueOnLeave(ContentsType kind, MediaTime position,
                                                                   MediaTime duration) {
    const qint64 p = wholeSeconds(position);
    const qint64 d = wholeSeconds(duration);
    if (p <= kMinSavedPosition || d <= 0) return {};
    // Example with a 3000 s duration: at 600 s, 2400 s remain, so the entry is saved with share
    // 0.2. At 2975 s only 25 s remain: a movie's entry is removed and an episode's entry is left
    // unchanged.
    if (d - p > kEndRemaining) return {ContinueEntry::Kind::save, double(p) / double(d)};
    if (kind == ContentsType::movie) return {ContinueEntry::Kind::remove, 0};
    return {};
}

qint64 PlayerScreenRules::resumePoint(MediaTime duration, double progress) {
    // Example: 3000 s with progress 0.2 gives 600. With 0.33333 the product is 999.99, truncated
    // to 999.
    return static_cast<qint64>(double(wholeSeconds(duration)) * progress);
}

QString PlayerScreenRules::resumeText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    // Example: 3909 s splits into 1 h, 5 min and 9 s and reads 01:05:09, while 309 s reads 05:09.
    // Hours are padded to two digits but never capped.
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    QString text;
    if (hours >= 1) text = QStringLiteral("%1:").arg(hours, 2, 10, QLatin1Char('0'));
    return text + QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

bool PlayerScreenRules::asksResume(double progress, bool alreadyAsked, MediaTime position) {
    // The position is truncated first, so a report at 1.9 s counts as 1 and does not ask yet; the
    // first report at 2 s or later does.
    return progress > 0 && !alreadyAsked && wholeSeconds(position) > kResumeAskAfter;
}

ContentModelPtr PlayerScreenRules::movieNeighbour(const QList<ContentModelPtr>& movies, const ContentModel& current,
                                                  bool next) {
    QList<ContentModelPtr> candidates;
    // Null entries and movies of other categories are dropped first, so neighbours are counted
    // within the category's own catalogue order.
    for (const ContentModelPtr& movie : movies)
        if (movie && movie->categoryId == current.categoryId) candidates.append(movie);
    qsizetype at = -1;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // The first match by id wins, so a duplicated id resolves to its earliest place.
        if (candidates[i]->id == current.id) {
            at = i;
            break;
        }
    }
    if (at < 0) return nullptr;
    const qsizetype target = next ? at + 1 : at - 1;
    if (target < 0 || target >= candidates.size()) return nullptr;
    return candidates[target];
}

std::optional<int> PlayerScreenRules::episodTarget(const QList<EpisodModelPtr>& seasonEpisods, const QString& currentId,
                                                   bool next, std::optional<int> index) {
    qsizetype at = -1;
    for (qsizetype i = 0; i < seasonEpisods.size(); ++i) {
        if (seasonEpisods[i] && seasonEpisods[i]->id == currentId) {
            at = i;
            break;
        }
    }
    // The current episode must be in the season even when the strip gives an explicit index.
    if (at < 0) return std::nullopt;
    if (index) {
        // An explicit index takes precedence over `next`. It may even equal the current position.
        if (*index < 0 || *index >= seasonEpisods.size()) return std::nullopt;
        return *index;
    }
    const qsizetype target = next ? at + 1 : at - 1;
    if (target < 0 || target >= seasonEpisods.size()) return std::nullopt;
    return static_cast<int>(target);
}

QString PlayerScreenRules::episodContinueKey(const EpisodModel& episod) {
    return ResumeEntry::episodKey(episod.seriesId, episod.id);
}

QString PlayerScreenRules::episodWatchedKey(const EpisodModel& episod) {
    // Joined here with '-', while the continue-watching key comes from ResumeEntry, so the two
    // lists hold different forms of the same pair.
    return episod.seriesId + QLatin1Char('-') + episod.id;
}
