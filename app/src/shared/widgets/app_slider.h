#pragma once

#include <QAbstractSlider>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;

// The value slider of the players and the settings pages (the volume column, the subtitle
// size), horizontal or vertical, drawn like the players' seek bar: an accent track from the
// start (left, or bottom when vertical) up to the value and a round knob there.
//
// The pointer sets the value: a press jumps to the pressed point, a drag follows it. With
// `divisions` set, the pointer only reaches the `divisions` + 1 evenly spaced values from
// `minimum` to `maximum` (20 to 100 in 10 divisions: 20, 28, ..., 100); a value set by the
// program is shown where it lies, on a division or not. While the knob is dragged, a bubble
// above it (left of it when vertical) shows `valueLabel` of the value, when one is given.
//
// It takes no keyboard focus and lets the wheel go to the page under it: the screens that
// drive a slider by keys (the players' Up and Down) set its value themselves.
//
// Usual settings: the players' volume column is vertical, 0 to 200; the subtitle size of the
// player's drawer is 20 to 100 in 10 divisions, that of the settings page 20 to 100 in 8.
class AppSlider : public QAbstractSlider {
    Q_OBJECT
public:
    struct Params {
        Qt::Orientation orientation = Qt::Horizontal;
        int minimum = 0;
        int maximum = 100;
        int divisions = 0;  // 0: every whole value
        int value = 0;
        std::function<QString(int value)> valueLabel;
        // Every value the pointer moves the slider to (not values set by the program).
        std::function<void(int value)> onChanged;
        // The pointer let go, with the final value.
        std::function<void(int value)> onChangeEnd;
    };

    static constexpr int kThickness = 20;

    explicit AppSlider(Params params, QWidget* parent = nullptr);
    ~AppSlider() override;

    // The value the pointer reaches nearest to `value` (the value itself without divisions).
    int snapped(int value) const;
    // Where the knob of the current value is drawn, in this widget's coordinates.
    QPointF knobCenter() const;
    // The value a press at `point` gives (snapped).
    int valueAt(const QPointF& point) const;
    // The value bubble while dragging; null otherwise.
    QLabel* valueBubble() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double share() const;
    void moveTo(const QPointF& point);
    void showBubble();
    void hideBubble();

    Params params_;
    QPointer<QLabel> bubble_;
};
