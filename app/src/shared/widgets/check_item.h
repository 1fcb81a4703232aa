#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class AssetPicture;
class StyledLabel;

// A row of the settings lists: the label (bold, up to two lines), then the check picture.
// The 50-px row sits inside 5-px side and 3-px top and bottom margins and lights up while
// the pointer is over it; a click runs onClick.
//
// Selected (the keyboard's row in a list dialog, set by FocusList), it lights up as when
// hovered and has a 2-px accent border.
class CheckItem : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    static constexpr int kRowHeight = 50;

    CheckItem(const QString& label, bool isChecked, std::function<void()> onClick, QWidget* parent = nullptr);

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    bool isHovered() const { return hovered_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The painted row, in this widget's coordinates.
    QRect row() const { return rect().adjusted(5, 3, -5, -3); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool checked_;
    bool hovered_ = false;
    bool selected_ = false;
    std::function<void()> onClick_;
    StyledLabel* label_;
    AssetPicture* check_;
};
