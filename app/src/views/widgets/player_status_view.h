#pragma once

#include "views/widgets/playback_info.h"

#include <QWidget>

class LoadingWidget;
class NosignalWidget;

// The mark over the video: the buffering spinner, the no-signal picture, or nothing. Lets the
// pointer through to the player's controls.
class PlayerStatusView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerSize = 80;

    explicit PlayerStatusView(QWidget* parent = nullptr);

    void setMark(PlaybackInfo::StatusMark mark);
    PlaybackInfo::StatusMark mark() const { return mark_; }
    // Null while not shown.
    LoadingWidget* spinner() const { return spinner_; }
    NosignalWidget* noSignal() const { return noSignal_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    PlaybackInfo::StatusMark mark_ = PlaybackInfo::StatusMark::none;
    LoadingWidget* spinner_ = nullptr;
    NosignalWidget* noSignal_ = nullptr;
};
