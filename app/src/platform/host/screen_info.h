#pragma once

#include <QCoroTask>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// A display as the screen-information plugin describes it, in logical pixels.
struct DisplayInfo {
    QString id;
    QString name;
    QSize size;
    QRect visibleFrame; // the work area
    double scaleFactor = 1.0;

    bool operator==(const DisplayInfo&) const = default;
};

class ScreenInfo {
public:
    // Nothing when no display is attached.
    static QCoro::Task<std::optional<DisplayInfo>> primaryDisplay();
    static QCoro::Task<QList<DisplayInfo>> allDisplays();
};
