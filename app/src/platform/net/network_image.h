#pragma once

#include "platform/ui/image_fit.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

// A picture from the network (through ImageLoader's caches), fitted into the widget. While it
// loads the placeholder widget shows, and when it cannot be loaded the error widget (or, when
// there is none, the placeholder); with neither, nothing is drawn.
//
// The picture is asked for at the widget's size (decoded no larger than it is drawn); until
// the widget has a size nothing is fetched. When the widget grows past the size it was asked
// for, it is asked for again. A new address, or the widget going, gives up the old request.
class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, loading, loaded, failed };

    explicit NetworkImage(QWidget* parent = nullptr);

    void setUrl(const QString& url);
    QString url() const { return url_; }
    void setFit(ImageFit fit);
    void setAlignment(Qt::Alignment alignment);
    void setCornerRadius(double radius);
    // Owned by this widget from now on; each replaces the former one.
    void setPlaceholder(QWidget* placeholder);
    void setErrorWidget(QWidget* errorWidget);

    State state() const { return state_; }
    const QImage& image() const { return image_; }

signals:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setState(State state);
    void updateChildren();
    void request();
    void scheduleRequest();
    QSize drawSize() const;

    QString url_;
    QImage image_;
    State state_ = State::empty;
    ImageFit fit_ = ImageFit::cover;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    double radius_ = 0;
    QSize requested_;  // the size the current picture was asked for; empty before
    // Owns the current request at the loader: deleted, it gives the request up.
    QPointer<QObject> pending_;
    bool requestScheduled_ = false;
    QPointer<QWidget> placeholder_;
    QPointer<QWidget> error_;
};
