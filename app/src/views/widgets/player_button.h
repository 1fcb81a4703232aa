#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

// A picture button of the player's bars. It takes no keyboard focus, so the arrow keys and
// Space stay with the control bar; under the pointer it sits on a light disc.
class PlayerButton : public QAbstractButton {
    Q_OBJECT
public:
    PlayerButton(const QString& picture, int size, std::function<void()> onClick, QWidget* parent = nullptr);

    void setPicture(const QString& picture);
    QString picture() const { return picture_; }
    // The box the picture fills; the button itself is a little larger.
    int pictureSize() const { return size_; }

    QSize sizeHint() const override { return {size_ + 8, size_ + 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString picture_;
    int size_;
    bool hovered_ = false;
};
