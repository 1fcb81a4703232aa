#pragma once

#include "views/widgets/title_bar_button_colors.h"

#include <QWidget>

#include <functional>

// One of the three buttons at the right end of the title bar: a flat box that fills with its
// colours under the pointer and while pressed, with a line icon drawn in the middle. A click
// (press and release on the button) runs the action.
class TitleBarButton : public QWidget {
    Q_OBJECT
public:
    enum class Kind { minimize, maximize, close };

    static constexpr int kWidth = 46;

    TitleBarButton(Kind kind, const TitleBarButtonColors& colors, std::function<void()> action,
                   QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // The fill of the current pointer state.
    QColor currentFill() const;

    QSize sizeHint() const override { return QSize(kWidth, 32); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Kind kind_;
    TitleBarButtonColors colors_;
    std::function<void()> action_;
    bool hovered_ = false;
    bool pressed_ = false;
};
