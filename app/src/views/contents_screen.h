#pragma once

#include "models/enums.h"
#include "views/home_callbacks.h"

#include <QPointer>
#include <QWidget>

// The movie and series catalogues in the home screen's content area: a transparent page
// holding the catalogue screen of its kind. Switching between movies and series keeps this
// wrapper and hands the new kind to the catalogue.
//
// It answers no keys of its own: every key goes on to the home screen (the home screen is the
// top page here, and nothing in its content area may close it).
class ContentsScreen : public QWidget {
    Q_OBJECT
public:
    ContentsScreen(ContentsType contentType, HomeCallbacks callbacks, QWidget* parent = nullptr);

    ContentsType contentType() const { return contentType_; }
    void setContentType(ContentsType contentType);
    // The catalogue screen inside; null while the catalogue has no screen.
    QWidget* catalogue() const { return catalogue_; }

    // Whether a live channel starts playing as soon as it is selected (core "channel-auto-play":
    // empty or "1").
    static void checkChannelAutoPlay();

private:
    void makeCatalogue();

    ContentsType contentType_;
    HomeCallbacks callbacks_;
    QPointer<QWidget> catalogue_;
};
