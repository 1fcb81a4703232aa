#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

#include <functional>

// An on/off switch (the subtitle page's "Enable Subtitle"): a 52 x 32 pill, in the accent
// colour with a large white knob at the right while on, faint with a smaller grey knob at the
// left while off; the knob slides over 150 ms. A click turns it and runs `onChanged` with the
// new state; setChecked() from the program turns it without running it.
//
// It takes no keyboard focus.
class AppSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize kSize{52, 32};

    AppSwitch(bool isOn, std::function<void(bool on)> onChanged, QWidget* parent = nullptr);

    // Where the knob stands now (0 off, 1 on; in between while it slides), its centre and
    // radius in this widget's coordinates.
    double position() const { return position_; }
    QPointF knobCenter() const;
    double knobRadius() const;
    // The pill, centred in the widget.
    QRectF track() const;

    QSize sizeHint() const override { return kSize; }
    QSize minimumSizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(bool)> onChanged_;
    QVariantAnimation animation_;
    double position_;
    bool hovered_ = false;
};
