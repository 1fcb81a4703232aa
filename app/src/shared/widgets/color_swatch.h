#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

// A square sample of a colour (the subtitle page's text and background colours), 45 x 45
// with 4-px corners unless told otherwise. A colour that is not opaque is drawn over a
// chequered ground so its transparency shows; a faint border keeps black visible on the dark
// page. While the pointer is over it the border turns to the accent colour; a click runs
// `onClick`.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    ColorSwatch(const QColor& color, std::function<void()> onClick, QWidget* parent = nullptr, int size = 45,
                int cornerRadius = 4);

    void setColor(const QColor& color);
    QColor color() const { return color_; }
    bool isHovered() const { return hovered_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor color_;
    std::function<void()> onClick_;
    int radius_;
    bool hovered_ = false;
};
