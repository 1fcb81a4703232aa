#pragma once

class QWidget;

// Gives a screen one call after its first frame. The call is dropped when the screen is gone
// by then.
class AfterLayoutMixin {
public:
    virtual ~AfterLayoutMixin() = default;

protected:
    // Call from the screen's constructor with the screen itself.
    void scheduleAfterFirstLayout(QWidget* self);
    virtual void afterFirstLayout() = 0;
};
