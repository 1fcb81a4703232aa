#pragma once

#include <QWidget>

class TitleBarButton;

// Minimise, maximise/restore and close, in this order, at the right end of the title bar.
// Close only asks the window to close: the screen's close handler decides.
class WindowButtons : public QWidget {
    Q_OBJECT
public:
    explicit WindowButtons(QWidget* parent = nullptr);

    TitleBarButton* minimizeButton() const { return minimize_; }
    TitleBarButton* maximizeButton() const { return maximize_; }
    TitleBarButton* closeButton() const { return close_; }

private:
    TitleBarButton* minimize_;
    TitleBarButton* maximize_;
    TitleBarButton* close_;
};
