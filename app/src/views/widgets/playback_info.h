#pragma once

#include "models/enums.h"
#include "models/program_model.h"
#include "platform/media/media_player.h"

#include <QList>
#include <optional>

// What the player's information views show, worked out from the bar's state and the clock
// (epoch seconds): the current and the next programme, the live progress line and the mark
// over the video.
class PlaybackInfo {
public:
    // A programme's start and stop as whole epoch seconds; nothing when either is no number.
    struct Span {
        qint64 start = 0;
        qint64 stop = 0;
    };
    static std::optional<Span> spanOf(const ProgramModel& program);
    // Running: start < now < stop.
    static bool isRunning(const ProgramModel& program, qint64 now);

    struct Programmes {
        ProgramModelPtr current;
        ProgramModelPtr next;
        bool operator==(const Programmes&) const = default;
    };
    // A live channel: the first programme running now and the one after it in the list; with
    // none running, the first programme that starts at or after now comes next.
    static Programmes liveProgrammes(const QList<ProgramModelPtr>& programs, qint64 now);
    // A catch-up programme: the selected one and the one after it.
    static Programmes catchUpProgrammes(const QList<ProgramModelPtr>& programs, int selectedIndex);

    enum class StatusMark { none, spinner, noSignal };
    // The spinner while buffering; the no-signal picture after an error while no duration is
    // known (under one whole second), so a failed movie keeps its last picture.
    static StatusMark statusMark(PlayerStatus status, MediaTime duration);

    enum class Indicator {
        // Movie, episode, catch-up: position at the left, duration at the right.
        positions,
        // Live without a programme: the "Live" mark and the video size over a full line.
        liveMark,
        // Live inside its programme: the progress line with the start and stop times.
        progress,
        // Live with a programme that is not on now: a full line.
        fullLine,
    };
    // `infoChannel` is set for live channels only; `current` is the live programme.
    static Indicator indicator(bool hasInfoChannel, const ProgramModel* current, qint64 now);
    // The played share of the live programme (start <= now <= stop), 0 to 1.
    static double liveShare(const ProgramModel& program, qint64 now);

    // Start time, three blanks, decoded title (a title that is not base64 is shown as it is).
    static QString programmeText(const ProgramModel& program);
    static QString decodedTitle(const ProgramModel& program);

    static qint64 nowSeconds();
};
