/*
 * Groups a channel's programmes into local calendar days for the catch-up screen. split gives each
 * day a text once, in order of first appearance, and maps each programme to its day's position.
 * programsOf then picks one day's programmes by index through that map, adding any programme
 * running at a given instant, so the map and the list are matched position by position.
 */
#include "views/reply/reply_days.h"

#include "views/widgets/playback_info.h"

#include <QDateTime>
#include <algorithm>

std::optional<QString> ReplyDays::dayOf(const ProgramModel& program) {
    const std::optional<PlaybackInfo::Span> span = PlaybackInfo::spanOf(program);
    if (!span) return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(span->start).date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<ReplyDays::Split> ReplyDays::split(const QList<ProgramModelPtr>& programs) {
    Split out;
    out.dayOfProgram.reserve(programs.size());
    // A conversion to the device's local time costs a look at the zone file, so each day is
    // converted once: its first and last instants are kept, and a start between them belongs
    // to it. The text of a day is made once, when the day first shows up.
    struct Day {
        qint64 from;
        qint64 until;  // exclusive
        int position;
    };
    QList<Day> known;
    for (const ProgramModelPtr& program : programs) {
        // One programme without a valid span fails the whole split, so no programme is ever left
        // without a day.
        if (!program) return std::nullopt;
        const std::optional<PlaybackInfo::Span> span = PlaybackInfo::spanOf(*program);
        if (!span) return std::nullopt;
        const auto found = std::find_if(known.cbegin(), known.cend(),
                                        [&](const Day& d) { return d.from <= span->start && span->start < d.until; });
        if (found != known.cend()) {
            out.dayOfProgram.append(found->position);
            continue;
        }
        const QDate date = QDateTime::fromSecsSinceEpoch(span->start).date();
        const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
        // A day whose bounds were not cached can come back, and this text search keeps it to one
        // position.
        qsizetype position = out.days.indexOf(text);
        if (position < 0) {
            position = out.days.size();
            out.days.append(text);
        }
        const qint64 from = date.startOfDay().toSecsSinceEpoch();
        const qint64 until = date.addDays(1).startOfDay().toSecsSinceEpoch();
        // A day whose bounds cannot be told is looked up start by start.
        if (from <= span->start && span->start < until) known.append(Day{from, until, int(position)});
        out.dayOfProgram.append(int(position));
    }
    return out;
}

int ReplyDays::initialDay(const QStringList& days, const QDate& today) {
    const qsizetype at = days.indexOf(today.toString(QStringLiteral("yyyy-MM-dd")));
    // When today is not in the list, the first day is chosen.
    return at < 0 ? 0 : int(at);
}

QList<ProgramModelPtr> ReplyDays::programsOf(const QList<ProgramModelPtr>& programs, const Split& split, int day,
                                             std::optional<qint64> runningAt) {
    QList<ProgramModelPtr> out;
    // Only indexes present in both lists are looked at.
    const qsizetype count = qMin(programs.size(), qsizetype(split.dayOfProgram.size()));
    for (qsizetype i = 0; i < count; ++i) {
        const ProgramModelPtr& program = programs[i];
        // A programme running at runningAt is kept even when it started on another day, such as
        // one that began before midnight and is still on.
        if (split.dayOfProgram[i] == day || (runningAt && program && PlaybackInfo::isRunning(*program, *runningAt)))
            out.append(program);
    }
    return out;
}

QString ReplyDays::durationText(qint64 start, qint64 stop) {
    const qint64 seconds = stop - start;
    // Under a minute gives empty text. For example, 5400 s gives "1h 30min", 3600 s gives "1h "
    // with its trailing space, and 120 s gives "2min".
    if (seconds < 60) return QString();
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - 3600 * hours) / 60;
    QString text;
    if (hours >= 1) text += QString::number(hours) + QStringLiteral("h ");
    if (minutes >= 1) text += QString::number(minutes) + QStringLiteral("min");
    return text;
}

QString ReplyDays::durationText(const ProgramModel& program) {
    const std::optional<PlaybackInfo::Span> span = PlaybackInfo::spanOf(program);
    return span ? durationText(span->start, span->stop) : QString();
}
