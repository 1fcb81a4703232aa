/*
 * Shows a network picture in a widget and moves its state among empty, loading, loaded and failed,
 * showing the placeholder or the error child to match. setUrl gives up the old request and either
 * takes a cached image at once or marks the widget as loading and schedules request(). Resize and
 * show events also schedule request(), so the fetch happens once layout has given the widget a
 * size. request() asks ImageLoader for the picture at the device-pixel size, and asks again only
 * when the widget grows past requested_. pending_ is the handle of the one outstanding load, and
 * deleting it gives that load up.
 */
#include "platform/net/network_image.h"

#include "platform/net/image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

void NetworkImage::setUrl(const QString& url) {
    // On the first call the state is still empty, so even the same address goes on; after that,
    // repeating the current address does nothing.
    if (url == url_ && state_ != State::empty) return;
    url_ = url;
    image_ = QImage();
    requested_ = QSize();
    // Gives up any load still running for the former address.
    delete pending_.data();
    if (url.isEmpty()) {
        setState(State::failed);
        return;
    }
    const QImage ready = ImageLoader::instance().cached(url, drawSize());
    if (!ready.isNull()) {
        // Recorded so that request() asks again only when the widget grows past this size.
        requested_ = drawSize();
        image_ = ready;
        setState(State::loaded);
        return;
    }
    setState(State::loading);
    scheduleRequest();
}

void NetworkImage::scheduleRequest() {
    // Asked for once the caller's layout has given the widget its size, once per turn.
    if (requestScheduled_) return;
    requestScheduled_ = true;
    // Several resize and show events in one turn cause a single request; with this as context the
    // call is dropped if the widget is gone.
    QTimer::singleShot(0, this, [this] {
        requestScheduled_ = false;
        request();
    });
}

QSize NetworkImage::drawSize() const {
    const qreal ratio = devicePixelRatioF();
    // Rounded up, e.g. 101 x 50 logical pixels at ratio 1.25 gives 127 x 63.
    return QSize(qCeil(width() * ratio), qCeil(height() * ratio));
}

void NetworkImage::request() {
    const QSize size = drawSize();
    // A failed address is not retried on resize; only setUrl starts it again.
    if (url_.isEmpty() || size.isEmpty() || state_ == State::failed) return;
    // Shrinking never refetches: after asking for 300 x 200, a size of 200 x 200 returns here
    // while 400 x 200 asks again.
    if (!requested_.isEmpty() && size.width() <= requested_.width() && size.height() <= requested_.height()) return;
    requested_ = size;
    const QImage ready = ImageLoader::instance().cached(url_, size);
    if (!ready.isNull()) {
        delete pending_.data();
        image_ = ready;
        setState(State::loaded);
        return;
    }
    // A smaller picture already shown stays until the larger one is there.
    delete pending_.data();
    pending_ = new QObject(this);
    // Copied so the callback deletes its own request even after pending_ points to a newer one.
    QObject* const pending = pending_;
    ImageLoader::instance().load(url_, size, pending, [this, pending](const QImage& image) {
        delete pending;
        // Loaded here means an earlier, smaller picture of the same address is shown, since setUrl
        // resets the state for a new one.
        if (image.isNull() && state_ == State::loaded) return;  // keep the smaller one
        image_ = image;
        setState(image.isNull() ? State::failed : State::loaded);
    });
}

void NetworkImage::setFit(ImageFit fit) {
    fit_ = fit;
    update();
}

void NetworkImage::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void NetworkImage::setCornerRadius(double radius) {
    radius_ = radius;
    update();
}

void NetworkImage::setPlaceholder(QWidget* placeholder) {
    delete placeholder_.data();
    placeholder_ = placeholder;
    if (placeholder) placeholder->setParent(this);
    updateChildren();
}

void NetworkImage::setErrorWidget(QWidget* errorWidget) {
    delete error_.data();
    error_ = errorWidget;
    if (errorWidget) errorWidget->setParent(this);
    updateChildren();
}

void NetworkImage::setState(State state) {
    const bool changed = state != state_;
    state_ = state;
    updateChildren();
    update();
    if (changed) emit stateChanged(state);
}

void NetworkImage::updateChildren() {
    // The placeholder covers loading and empty, and also failure when there is no error widget;
    // both children fill the whole widget.
    const bool failed = state_ == State::failed;
    const bool waiting = state_ == State::loading || state_ == State::empty;
    const bool showError = failed && error_;
    const bool showPlaceholder = (waiting || (failed && !error_)) && placeholder_;
    for (QWidget* child : {placeholder_.data(), error_.data()}) {
        if (!child) continue;
        child->setGeometry(rect());
    }
    if (placeholder_) placeholder_->setVisible(showPlaceholder);
    if (error_) error_->setVisible(showError);
}

void NetworkImage::resizeEvent(QResizeEvent*) {
    updateChildren();
    scheduleRequest();
}

void NetworkImage::showEvent(QShowEvent*) { scheduleRequest(); }

void NetworkImage::paintEvent(QPaintEvent*) {
    // Nothing is painted without a loaded picture, so the parent or the visible child shows
    // through.
    if (state_ != State::loaded || image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        p.setClipPath(clip);
    } else {
        p.setClipRect(rect());
    }
    p.drawImage(fitRect(image_.size(), QRectF(rect()), fit_, alignment_), image_);
}
