#pragma once

#include "shared/theme/app_fonts.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class AssetPicture;
class StyledLabel;

// A picture-and-label tile (the settings entries). Selected, it grows by 5 px on every side
// (over 100 ms), takes the accent gradient and the accent border; otherwise it is transparent
// with a white border at 12 %. Pointer enter and leave report hovering; a press clicks.
class IconBtn : public QWidget {
    Q_OBJECT
    // Drawn as selected; FocusList sets it on the item it selects.
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    struct Params {
        QString label;
        QString imageName;  // an asset: SVG or raster picture
        double imageWidth = 25;
        TextStyle labelStyle = AppFonts::textDarkTheme().titleLarge;
        bool isSelected = false;
        int innerPadding = 10;
        QColor imageTint = Qt::white;  // invalid: the picture's own colours
        std::function<void(bool hovering)> onHover;
        std::function<void()> onClick;
    };

    explicit IconBtn(Params params, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return params_.isSelected; }
    // For screens that follow a language, a layout or a state change in place.
    void setLabel(const QString& label);
    QString label() const { return params_.label; }
    void setImage(const QString& imageName, const QColor& tint);
    QString imageName() const { return params_.imageName; }
    void setImageWidth(double width);
    double imageWidth() const { return params_.imageWidth; }
    // Current outer inset: 5 when not selected, 0 when selected (animated between).
    double inset() const { return inset_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void relayout();

    Params params_;
    double inset_;
    QVariantAnimation animation_;
    AssetPicture* picture_;
    StyledLabel* label_;
};
