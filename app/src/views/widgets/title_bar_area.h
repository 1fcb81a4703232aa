#pragma once

#include <QWidget>

class AssetPicture;
class StyledLabel;
class WindowButtons;
class WindowDragArea;

// The application's own title bar (the window has no system caption): the drag area with the
// product logo and name, then the window buttons on black.
class TitleBarArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;

    explicit TitleBarArea(QWidget* parent = nullptr);

    WindowDragArea* dragArea() const { return drag_; }
    WindowButtons* buttons() const { return buttons_; }
    StyledLabel* productName() const { return name_; }
    AssetPicture* logo() const { return logo_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowDragArea* drag_;
    WindowButtons* buttons_;
    StyledLabel* name_;
    AssetPicture* logo_;
};
