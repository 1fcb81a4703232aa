#pragma once

#include "platform/ui/image_fit.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A picture of the data folder's images (raster or SVG, see AssetImage), fitted into the
// widget, optionally tinted and faded.
class AssetPicture : public QWidget {
    Q_OBJECT
public:
    explicit AssetPicture(const QString& name = QString(), QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const { return name_; }
    void setFit(ImageFit fit);
    void setAlignment(Qt::Alignment alignment);
    void setTint(const QColor& tint);
    void setOpacity(double opacity);
    // True when the file was found.
    bool isValid() const { return natural_.isValid(); }
    QSize naturalSize() const { return natural_; }

    // Width-driven height (the picture keeps its aspect ratio).
    bool hasHeightForWidth() const override { return natural_.isValid(); }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QSize natural_;
    ImageFit fit_ = ImageFit::contain;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    QColor tint_;
    double opacity_ = 1.0;
};
