#pragma once

#include "shared/theme/app_fonts.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class MarqueeText;

// The text button of dialogs and forms: a rounded box of (buttonWidth + 10) x
// (buttonHeight + 10), filled with the idle colour, or with the accent gradient and a 2-px
// border while the pointer is over it; a row of an optional leading picture, the label (a
// centred marquee) and an optional trailing control. A click anywhere on it runs onClick.
//
// It takes no keyboard focus, so Enter in a dialog never "clicks" it behind the user's back.
class NormalBtn : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QWidget* leadingImage = nullptr;    // owned by the button
        QWidget* trailingWidget = nullptr;  // owned by the button
        double iconPadding = 10;
        // A width of 0 or less lets the button take all the width it is given.
        double buttonWidth = 150;
        double buttonHeight = 40;
        double cornerRadius = 4;
        QColor idleColor = QColor::fromRgba(0xFFDF095C);
        QColor hoverBorderColor = QColor::fromRgba(0xFF979292);
        TextStyle labelStyle = AppFonts::textDarkTheme().bodyLarge;
        std::function<void()> onClick;
    };

    explicit NormalBtn(Params params, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QString label() const { return params_.label; }
    // Relabels a button made with a label (after a language change); one made without a label
    // has no room for one and stays as it is.
    void setLabel(const QString& label);
    MarqueeText* labelView() const { return label_; }
    void setOnClick(std::function<void()> onClick) { params_.onClick = std::move(onClick); }

    QSize sizeHint() const override;

    // The accent gradient of hovered and selected controls.
    static QLinearGradient accentGradient(const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Params params_;
    MarqueeText* label_ = nullptr;
    bool hovered_ = false;
    bool pressed_ = false;
};
