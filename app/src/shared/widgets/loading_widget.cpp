/*
 * Centres one fading-circle spinner of the given size in a margin-free grid. The widget's size
 * hint is the spinner's current size.
 */
#include "shared/widgets/loading_widget.h"

#include "shared/widgets/fading_circle_spinner.h"

#include <QGridLayout>

LoadingWidget::LoadingWidget(int spinnerSize, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    spinner_ = new FadingCircleSpinner(spinnerSize, QColor::fromRgba(0xE0DBF303), 1200, this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spinner_, 0, 0, Qt::AlignCenter);
}

QSize LoadingWidget::sizeHint() const { return spinner_->size(); }
