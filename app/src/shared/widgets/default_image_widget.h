#pragma once

#include "platform/ui/image_fit.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A picture placeholder: the box filled with `fillColor` and the picture "def_image.png" (or
// `imageName` when `useImageName` is set) across its width, fitted by `imageFit`.
class DefaultImageWidget : public QWidget {
    Q_OBJECT
public:
    DefaultImageWidget(QColor fillColor = Qt::transparent, bool useImageName = false, const QString& imageName = QString(),
                       ImageFit imageFit = ImageFit::cover, QWidget* parent = nullptr);

    QString pictureName() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QString picture_;
    ImageFit fit_;
};
