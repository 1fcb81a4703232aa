#include "views/contents/widgets/cover_backdrop.h"

#include "platform/net/network_image.h"

#include <QPainter>

namespace {
class Veil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, CoverBackdrop::kVeilAlpha));
    }
};
}  // namespace

CoverBackdrop::CoverBackdrop(QWidget* parent) : QWidget(parent) {
    picture_ = new NetworkImage(this);
    picture_->setObjectName(QStringLiteral("coverPicture"));
    picture_->setFit(ImageFit::fill);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    veil_ = new Veil(this);
    veil_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->hide();
    veil_->hide();
}

void CoverBackdrop::setCover(const QString& url) {
    picture_->setUrl(url);
    const bool shown = !url.isEmpty();
    picture_->setVisible(shown);
    veil_->setVisible(shown);
    // Under every other child of the page.
    veil_->lower();
    picture_->lower();
}

QString CoverBackdrop::cover() const { return picture_->url(); }

void CoverBackdrop::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    picture_->setGeometry(rect());
    veil_->setGeometry(rect());
}
