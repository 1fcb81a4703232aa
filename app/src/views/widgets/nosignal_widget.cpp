/*
 * Covers the whole widget with the no-signal picture, lets the pointer through, and resizes the
 * picture to follow the widget.
 */
#include "views/widgets/nosignal_widget.h"

#include "platform/ui/asset_picture.h"

NosignalWidget::NosignalWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_ = new AssetPicture(QString::fromLatin1(kPicture), this);
    picture_->setFit(ImageFit::fill);
}

void NosignalWidget::resizeEvent(QResizeEvent*) { picture_->setGeometry(rect()); }
