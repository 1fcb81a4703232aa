/*
 * Stacks the logo picture over a spinner in one column. Equal stretches above and below keep the
 * pair vertically centred in whatever height the widget gets.
 */
#include "shared/widgets/loading_gif_widget.h"

#include "platform/ui/asset_picture.h"
#include "shared/widgets/fading_circle_spinner.h"

#include <QVBoxLayout>

LoadingGifWidget::LoadingGifWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    logo_ = new AssetPicture(QStringLiteral("logo.png"), this);
    const QSize natural = logo_->naturalSize();
    // The width follows the logo's aspect ratio at height 150, so a natural size of 400x200 gives
    // 300. An unknown size falls back to a 150 square.
    const int width = natural.isValid() && natural.height() > 0 ? qRound(150.0 * natural.width() / natural.height()) : 150;
    logo_->setFixedSize(width, 150);
    spinner_ = new FadingCircleSpinner(70, QColor::fromRgba(0xE0DBF303), 1200, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addSpacing(30);
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
