#pragma once

#include <QAbstractButton>

// The overlay's button that takes the enclosing video view into its full-screen page and back.
class VideoFullScreenButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit VideoFullScreenButton(QWidget* parent = nullptr, int iconSize = 40);

    QSize sizeHint() const override { return {iconSize_ + 8, iconSize_ + 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int iconSize_;
};
