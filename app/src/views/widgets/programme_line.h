#pragma once

#include "models/program_model.h"

#include <QWidget>

class LiveMarkWidget;
class QLabel;

// One programme in the channel information view: its start time, three blanks and its title
// on one line. On the left a programme that is on now carries the "Live" badge and the video
// size in front; on the right it carries the badge after the text.
class ProgrammeLine : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTextSize = 17;

    explicit ProgrammeLine(bool isLeft, QWidget* parent = nullptr);

    // Null hides the line.
    void setProgramme(const ProgramModelPtr& programme, const QString& videoSize, qint64 now);

    ProgramModelPtr programme() const { return programme_; }
    QString text() const;
    bool showsLiveMark() const;
    // The video size in front of a running programme on the left; empty otherwise.
    QString shownVideoSize() const;

private:
    bool isLeft_;
    ProgramModelPtr programme_;
    LiveMarkWidget* mark_;
    QLabel* size_;
    QLabel* text_;
};
