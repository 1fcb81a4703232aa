#pragma once

#include <QTimer>
#include <QWidget>

class StyledLabel;

// The clock: the current local time in the format of the time-format setting, size 18,
// refreshed every 10 s while the control exists.
class TimeCounter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 10000;

    explicit TimeCounter(QWidget* parent = nullptr);

    QString text() const;
    // Reads the clock again (what the 10-s tick does).
    void refresh();
    bool isTicking() const { return timerSubscription_.isActive(); }

private:
    StyledLabel* label_;
    QTimer timerSubscription_;  // a child, so the tick can be found from outside
};
