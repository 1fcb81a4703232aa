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
// It takes no keyboard focus of its own, so Enter in a dialog never "clicks" it behind the
// user's back: a dialog that answers keys hands its buttons the focus (DialogButtonKeys). A
// focused button draws the hover look, and Enter or Space press it.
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
    // Drawn as hovered without the pointer: a screen whose Enter acts on this button shows it.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Hovered, highlighted or focused: what its look shows.
    bool isLit() const;
    // The button that holds the keyboard focus, if one does: Enter and Space are its then.
    static NormalBtn* focused();

    QSize sizeHint() const override;

    // The accent gradient of hovered and selected controls.
    static QLinearGradient accentGradient(const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void press();

    Params params_;
    MarqueeText* label_ = nullptr;
    bool hovered_ = false;
    bool highlighted_ = false;
    bool pressed_ = false;
};
