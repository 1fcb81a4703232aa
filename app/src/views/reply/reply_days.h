#pragma once

#include "models/program_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// How the catch-up screen groups a channel's recordings into days, worked out without a
// window: a programme's day is the date of its start on the device's clock ("yyyy-MM-dd"),
// whatever zone the panel's guide was written in (the guide's times are true instants by the
// time they get here); the days come in the order in which their first programme stands in
// the guide.
//
//   const std::optional<ReplyDays::Split> split = ReplyDays::split(guide.programs);
//   const int shown = ReplyDays::initialDay(split->days, QDate::currentDate());
//   grid->setPrograms(ReplyDays::programsOf(guide.programs, *split, shown, now));
class ReplyDays {
public:
    struct Split {
        QStringList days;           // distinct days, in the order of their first programme
        QVector<int> dayOfProgram;  // for each programme, its day's position in `days`
    };

    // The day of a programme; nothing when its start is not a number of epoch seconds.
    static std::optional<QString> dayOf(const ProgramModel& program);
    // Nothing when a programme has no readable start: such a guide is not shown at all.
    static std::optional<Split> split(const QList<ProgramModelPtr>& programs);
    // Today's position among `days`; the first day when today is not among them.
    static int initialDay(const QStringList& days, const QDate& today);
    // The programmes of the day at `day`, in the guide's order. With `runningAt`, also every
    // programme running at that instant (start < now < stop) whatever its day: the grid a
    // channel opens on keeps a programme that began yesterday and is still on.
    static QList<ProgramModelPtr> programsOf(const QList<ProgramModelPtr>& programs, const Split& split, int day,
                                             std::optional<qint64> runningAt = std::nullopt);

    // "1h 30min", "45min", "2h " (whole hours keep their blank), "" under a minute.
    static QString durationText(qint64 start, qint64 stop);
    // Of a programme's start and stop; empty when either is no number.
    static QString durationText(const ProgramModel& program);
};
