#pragma once

#include "platform/host/display_awake.h"

#include <QObject>

#include <optional>

// The real DisplayAwake. On Linux: the session screen saver's inhibition, asked for without
// waiting (a desktop without the service answers with an error, and nothing is held). On
// Windows: the host's video output plugin holds the thread execution state. Either is given
// back when playback no longer needs it and when the application quits.
class SessionDisplayAwake : public QObject, public DisplayAwake {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
    static constexpr int kReleaseWaitMs = 500;

    explicit SessionDisplayAwake(QObject* parent = nullptr);
    ~SessionDisplayAwake() override;

    void setHeld(bool held) override;
    bool isHeld() const override { return held_; }

private:
    void inhibit();
    void uninhibit();

    bool held_ = false;
    bool inhibiting_ = false;
    std::optional<quint32> cookie_;
};
