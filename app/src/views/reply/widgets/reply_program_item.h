#pragma once

#include "models/program_model.h"
#include "shared/utils/time_format.h"
#include "shared/widgets/record_delegate.h"

#include <QString>

// How one recorded programme of the catch-up grid looks: a rounded tile with the decoded
// title (a marquee on the highlighted tile), a thin line, the timer picture with the
// duration, and the start (white) and end (accent) with their dates. The highlighted tile
// (the grid's selected row) is filled with the accent gradient and framed in white; the others
// are a faint white. Tiles are painted by this delegate inside a ReplyProgramGrid; entering
// one with the mouse highlights it (the grid's rowHovered), a click plays it (rowClicked).
class ReplyProgramItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kMargin = 3;
    static constexpr int kPadding = 10;
    static constexpr double kRadius = 10;
    static constexpr int kTitleSize = 18;
    static constexpr int kDurationSize = 13;
    static constexpr int kTimeSize = 15;
    static constexpr int kTimerHeight = 15;
    static constexpr QRgb kEndColor = 0xE2DF095B;
    static constexpr const char* kTimerPicture = "assets/images/timmer.png";

    // The texts of one programme, made when a tile first shows (never while painting).
    struct Texts {
        QString title;        // decoded; the guide's text as it came when it is not base64 of UTF-8
        QString description;  // the same
        QString start;        // "MMM dd . HH:mm" or "MMM dd . hh:mm AP", by the time-format setting
        QString end;
        QString duration;     // ReplyDays::durationText
    };
    // `format` is the setting's clock pattern with the date (UtilRepository::getTimeFormat(true)).
    static Texts textsOf(const ProgramModel& program, const TimeFormat& format);

    // A tile's full height, its 3-px margins included; its width is the grid cell's.
    static int tileHeight();

    using RecordDelegate::RecordDelegate;
    void paintItem(QPainter& painter, const RecordItem& item) const override;
};
