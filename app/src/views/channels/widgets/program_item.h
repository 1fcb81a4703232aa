#pragma once

#include "models/program_model.h"
#include "shared/utils/time_format.h"
#include "shared/widgets/record_delegate.h"

#include <QString>

// How a programme row looks: the programme's start and stop as local clock times in the
// time-format setting ("20:00 - 21:00", or "08:00 PM - 09:00 PM"), 20 px of space and the
// decoded title on one line, cut with an ellipsis; both in the accent colour on the current
// row (the list's selected row), white otherwise. Painted inside a ProgramList, for any number
// of programmes (the live screen's few rows under the preview, the catch-up screen's day).
class ProgramItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kTextSize = 17;
    static constexpr int kGap = 20;
    static constexpr int kSpaceBelow = 10;
    static constexpr QRgb kCurrentColor = 0xE2DF095B;

    // The texts of one row, worked out once when the list is set (not while painting).
    struct Texts {
        QString times;
        QString title;
    };
    // `format` is the clock pattern of the time-format setting (UtilRepository::getTimeFormat).
    // A start or stop that is no number shows as an empty time; a title that is not base64 of
    // UTF-8 text shows as the guide sent it.
    static Texts textsOf(const ProgramModel& program, const TimeFormat& format);

    // The height of a row: one line of the row's text and the space below it.
    static int rowExtent();

    using RecordDelegate::RecordDelegate;
    void paintItem(QPainter& painter, const RecordItem& item) const override;
};
