/*
 * Pure helpers that derive the player's information views from programme lists and an
 * epoch-seconds clock passed in by the caller. spanOf parses the timestamps and feeds isRunning,
 * liveProgrammes, indicator and liveShare. The text helpers use UtilRepository to format the start
 * time and decode the title. nowSeconds supplies the clock.
 */
#include "views/widgets/playback_info.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"

#include <QDateTime>

std::optional<PlaybackInfo::Span> PlaybackInfo::spanOf(const ProgramModel& program) {
    bool startOk = false, stopOk = false;
    // Surrounding whitespace is trimmed before parsing. An empty or non-numeric timestamp fails
    // the parse, and the whole span is then absent.
    const qint64 start = program.startTimestamp.trimmed().toLongLong(&startOk);
    const qint64 stop = program.stopTimestamp.trimmed().toLongLong(&stopOk);
    if (!startOk || !stopOk) return std::nullopt;
    return Span{start, stop};
}

bool PlaybackInfo::isRunning(const ProgramModel& program, qint64 now) {
    const auto span = spanOf(program);
    // Both bounds are strict, so a programme is not running at exactly its start or its stop
    // second.
    return span && span->start < now && now < span->stop;
}

PlaybackInfo::Programmes PlaybackInfo::liveProgrammes(const QList<ProgramModelPtr>& programs, qint64 now) {
    Programmes result;
    for (qsizetype i = 0; i < programs.size(); ++i) {
        // Null entries are skipped. "Next" is simply the following list entry, even if that entry
        // is null.
        if (programs[i] && isRunning(*programs[i], now)) {
            result.current = programs[i];
            if (i + 1 < programs.size()) result.next = programs[i + 1];
            return result;
        }
    }
    // No programme is running, so current stays null. For spans [10, 20] and [30, 40] at now 25,
    // next is the second one.
    for (const ProgramModelPtr& program : programs) {
        if (!program) continue;
        const auto span = spanOf(*program);
        if (span && span->start >= now) {
            result.next = program;
            break;
        }
    }
    return result;
}

PlaybackInfo::Programmes PlaybackInfo::catchUpProgrammes(const QList<ProgramModelPtr>& programs, int selectedIndex) {
    Programmes result;
    // An index out of range leaves both current and next null.
    if (selectedIndex < 0 || selectedIndex >= programs.size()) return result;
    result.current = programs[selectedIndex];
    if (selectedIndex + 1 < programs.size()) result.next = programs[selectedIndex + 1];
    return result;
}

PlaybackInfo::StatusMark PlaybackInfo::statusMark(PlayerStatus status, MediaTime duration) {
    if (status == PlayerStatus::buffering) return StatusMark::spinner;
    // The duration is truncated to whole seconds, so 900 ms counts as unknown.
    if (status == PlayerStatus::error && std::chrono::duration_cast<std::chrono::seconds>(duration).count() == 0)
        return StatusMark::noSignal;
    return StatusMark::none;
}

PlaybackInfo::Indicator PlaybackInfo::indicator(bool hasInfoChannel, const ProgramModel* current, qint64 now) {
    if (!hasInfoChannel) return Indicator::positions;
    if (!current) return Indicator::liveMark;
    const auto span = spanOf(*current);
    // Unlike isRunning, both bounds are inclusive here, so a programme at exactly its start second
    // already shows progress.
    if (span && span->start <= now && now <= span->stop) return Indicator::progress;
    return Indicator::fullLine;
}

double PlaybackInfo::liveShare(const ProgramModel& program, qint64 now) {
    const auto span = spanOf(program);
    // A zero or negative length gives 0. For start 100, stop 200 and now 150, the share is 0.5;
    // now 250 is clamped to 1.
    if (!span || span->stop <= span->start) return 0;
    return std::clamp(double(now - span->start) / double(span->stop - span->start), 0.0, 1.0);
}

QString PlaybackInfo::decodedTitle(const ProgramModel& program) {
    // A title that fails to decode is shown as stored.
    return UtilRepository::decodeBase64(program.title).value_or(program.title);
}

QString PlaybackInfo::programmeText(const ProgramModel& program) {
    // An unknown start time gives an empty prefix, so the title still follows the three blanks.
    const QString start = ServiceLocator::instance().get<UtilRepository>().getProgramTime(program.startTimestamp).value_or(QString());
    return start + QStringLiteral("   ") + decodedTitle(program);
}

qint64 PlaybackInfo::nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }
