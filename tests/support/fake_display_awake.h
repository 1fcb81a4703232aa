#pragma once

#include "platform/host/display_awake.h"

#include <QStringList>

namespace qvtest {

// Stands in for the session's screen saver while it lives: it holds what it is told, as the
// real one does ("hold" twice is one inhibition), and records each change it made.
class FakeDisplayAwake : public DisplayAwake {
public:
    FakeDisplayAwake() { DisplayAwake::setCurrent(this); }
    ~FakeDisplayAwake() override { DisplayAwake::setCurrent(nullptr); }
    FakeDisplayAwake(const FakeDisplayAwake&) = delete;
    FakeDisplayAwake& operator=(const FakeDisplayAwake&) = delete;

    void setHeld(bool held) override {
        if (held == held_) return;
        held_ = held;
        changes.append(held ? QStringLiteral("hold") : QStringLiteral("release"));
    }
    bool isHeld() const override { return held_; }

    QStringList changes;

private:
    bool held_ = false;
};

}  // namespace qvtest
