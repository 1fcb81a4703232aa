#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

// The placeholder of a content tile: the product logo on 0x9BB4B0B0, inset by `padding`.
class ContentDefaultImage : public QWidget {
    Q_OBJECT
public:
    explicit ContentDefaultImage(std::optional<QMargins> padding = std::nullopt, QWidget* parent = nullptr);

    QRect logoBox() const { return rect().marginsRemoved(padding_); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins padding_;
};
