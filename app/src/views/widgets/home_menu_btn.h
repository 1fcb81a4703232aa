#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class StyledLabel;

// One entry of the home menu: a square tile with the entry's picture and, while the menu is
// expanded, the entry's title beside it. The selected entry's tile is dark with the accent
// border and an accent-tinted picture; the others are faint with a white picture.
class HomeMenuBtn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kExpandedWidth = 300;
    static constexpr int kTitleGap = 15;
    static constexpr int kPadding = 10;
    static constexpr int kAnimationMs = 100;
    // The settings picture that carries the update mark keeps its own colours.
    static constexpr const char* kUntintedPicture = "menu_setting_with_noti.png";

    HomeMenuBtn(const QString& title, const QString& picture, std::function<void()> onClick,
                QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void setPicture(const QString& picture);
    QString picture() const { return picture_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Expanded: 300 wide with the title; collapsed: as wide as the tile. Animated unless
    // `animate` is false.
    void setExpanded(bool expanded, bool animate = true);
    bool isExpanded() const { return expanded_; }
    // The large layout has the bigger tile and title.
    void setLarge(bool large);
    bool isLarge() const { return large_; }
    bool isHovered() const { return hovered_; }

    int tileSize() const { return large_ ? 50 : 45; }
    QRect tileRect() const { return QRect(0, 0, tileSize(), tileSize()); }
    StyledLabel* titleLabel() const { return title_; }

    // The tile's fill and the picture's tint in the current state (invalid tint: none).
    QColor tileFill() const;
    QColor pictureTint() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int targetWidth() const { return expanded_ ? kExpandedWidth : tileSize(); }
    void applyTitleStyle();
    void placeTitle();

    QString picture_;
    std::function<void()> onClick_;
    StyledLabel* title_;
    QVariantAnimation* widthAnimation_;
    bool selected_ = false;
    bool expanded_ = false;
    bool large_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};
