#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Twelve dots on a circle fading in turn, one cycle per `periodMs`. Animates only while shown.
class FadingCircleSpinner : public QWidget {
    Q_OBJECT
public:
    explicit FadingCircleSpinner(int size = 80, QColor color = QColor::fromRgba(0xE0DBF303), int periodMs = 1200,
                                 QWidget* parent = nullptr);

    int spinnerSize() const { return size_; }
    QColor color() const { return color_; }
    int periodMs() const { return periodMs_; }
    bool isAnimating() const { return tick_.isActive(); }
    // Opacity of dot `index` (0 at the top, clockwise) at `phase` (0..1) of a cycle.
    static double dotOpacity(int index, double phase);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    QColor color_;
    int periodMs_;
    QTimer tick_;
    QElapsedTimer clock_;
};
