#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

// The colour wheel of the subtitle colours: a disc whose angle is the hue (red at the right,
// then yellow, green, cyan, blue and magenta counter-clockwise) and whose distance from the
// centre is the saturation, drawn at full brightness, above a bar for the brightness (black
// at the left). Dragging either changes the colour and runs `onChanged` at once, every step
// of the way. A press on the wheel while the colour is black also turns the brightness up,
// so the colour picked is the one seen.
//
// The colour's alpha is not the picker's to change: every colour it reports keeps the alpha
// of the colour it was given (a background at 87 % stays at 87 %). Hue and saturation are
// kept while the brightness is 0 or the colour is grey, so a drag through black and back
// returns to the same hue.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWheelSize = 240;
    static constexpr int kBarHeight = 22;
    static constexpr int kGap = 18;

    ColorPicker(const QColor& color, std::function<void(const QColor&)> onChanged, QWidget* parent = nullptr);

    QColor color() const;
    // Sets the colour (and its alpha) without reporting it.
    void setColor(const QColor& color);

    // The disc and the bar, in this widget's coordinates; where the marks of the current
    // colour stand.
    QRectF wheelRect() const;
    QRectF barRect() const;
    QPointF wheelMark() const;
    QPointF barMark() const;
    // The colour the wheel shows at `point` (full brightness).
    QColor colorAt(const QPointF& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { none, wheel, bar };
    void dragTo(const QPointF& point);
    void report();
    const QImage& wheelImage();

    std::function<void(const QColor&)> onChanged_;
    double hue_ = 0;  // 0..1
    double saturation_ = 0;
    double value_ = 1;
    int alpha_ = 255;
    Drag drag_ = Drag::none;
    QImage wheel_;
};
