#pragma once

#include "views/widgets/playback_info.h"

#include <QWidget>

class LiveMarkWidget;
class QLabel;

// The time line of the bottom bar: position and duration of a movie, an episode or a catch-up
// programme; for a live channel the progress of the programme on now (with its start and stop
// times), or the "Live" mark and the video size over a full line when no programme is known.
class PlayerIndicatorView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPositionTextSize = 20;
    static constexpr int kLineHeight = 3;
    static constexpr QRgb kFaintWhite = 0x3DFFFFFF;  // white at 24 %

    explicit PlayerIndicatorView(QWidget* parent = nullptr);

    void showPositions(MediaTime position, MediaTime duration);
    void showLive(const ProgramModel* current, const QString& videoSize, qint64 now);

    PlaybackInfo::Indicator mode() const { return mode_; }
    // The texts at the left and at the right (positions or programme times).
    QString leftText() const;
    QString rightText() const;
    // The white part of the line: 1 for the full line.
    double share() const { return share_; }
    bool showsLiveMark() const;
    QString shownVideoSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect lineRect() const;

    PlaybackInfo::Indicator mode_ = PlaybackInfo::Indicator::positions;
    double share_ = 0;
    QWidget* topRow_;
    LiveMarkWidget* mark_;
    QLabel* size_;
    QLabel* positionLeft_;
    QLabel* positionRight_;
    QWidget* bottomRow_;
    QLabel* startText_;
    QLabel* stopText_;
};
