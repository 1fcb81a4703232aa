#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class Navigator;

// One entry of the navigator's stack: a full-window page, or a modal dialog over a dimming
// barrier. It fills the navigator's host and holds the keyboard focus while it is on top, so
// keys pressed in it never reach the pages beneath (they are its siblings, not its parents).
class PageRoute : public QWidget {
    Q_OBJECT
public:
    enum class Kind { page, dialog };

    Kind kind() const { return kind_; }
    bool isDialog() const { return kind_ == Kind::dialog; }
    // False once the route has left the stack (it is deleted on the next event-loop turn).
    bool isOpen() const { return open_; }
    QWidget* content() const { return content_; }
    Navigator* navigator() const { return navigator_; }

    QColor barrierColor() const { return barrierColor_; }
    bool barrierDismissible() const { return barrierDismissible_; }

    // Takes this route, and only this one, off the stack. Nothing happens when it has left
    // already, so a stale close never removes whatever page happens to be on top.
    void closeRoute();

    // The open route that holds `widget` (the widget itself or one of its ancestors).
    static PageRoute* of(const QWidget* widget);

signals:
    // Emitted once, right after the route left the stack.
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class Navigator;
    PageRoute(Navigator* navigator, QWidget* host, QWidget* content, Kind kind);

    // Where keyboard focus goes when the route comes back on top.
    void focusInside();
    bool outsideContent(const QPoint& pos) const;

    Navigator* navigator_;
    QPointer<QWidget> content_;
    Kind kind_;
    bool open_ = true;
    QColor barrierColor_ = Qt::transparent;
    bool barrierDismissible_ = false;
    bool contentFills_ = true;
    QPointer<QWidget> savedFocus_;
};
