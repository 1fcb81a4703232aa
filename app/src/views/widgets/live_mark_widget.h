#pragma once

#include <QWidget>

// The red "Live" badge of a programme that is on now: the small title style on red with
// rounded corners, followed by 5 px of space.
class LiveMarkWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kColor = 0xFFE53935;

    explicit LiveMarkWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The red box inside the widget (the space at its right excluded).
    QRect badgeRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
