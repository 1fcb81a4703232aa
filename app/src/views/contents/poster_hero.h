#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

// The poster's flight from the tile that opened a detail page into the page's own poster:
// both carry the tag "content-" + the item id, and the picture moves from where the tile showed
// it to where the page shows it while the page opens.
//
// The screen that opens a page tells where its tile's poster is (ContentDetailPages::Request's
// transitionTag and posterOnScreen); the page is made while the tile is still on screen, takes
// the picture from there (fromScreen) and flies it into its own poster once it shows. An empty
// source opens the page without a flight.
class PosterHero : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 300;

    struct Source {
        QString tag;
        QRect globalRect;  // where the picture was, in screen coordinates
        QImage picture;
        bool isValid() const { return !tag.isEmpty() && !picture.isNull() && !globalRect.isEmpty(); }
    };

    static QString tag(const QString& itemId) { return QStringLiteral("content-") + itemId; }
    // What the window shows at `globalRect` now, as the start of a flight for `tag`.
    static Source fromScreen(const QRect& globalRect, const QString& tag);

    // Flies `source` into `target` once the target is laid out; the target is hidden (keeping
    // its place) until the picture lands. Nothing happens for an invalid source or a tag
    // other than `targetTag`. The flight ends early when the target goes or hides.
    static PosterHero* fly(const Source& source, QWidget* target, const QString& targetTag, int durationMs = kDurationMs);

    QWidget* target() const { return target_; }
    // The picture's box now, in the overlay's (the window's) coordinates.
    QRectF currentRect() const;
    bool isFlying() const { return animation_.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PosterHero(const Source& source, QWidget* target, int durationMs);
    void start();
    void land();

    Source source_;
    QPointer<QWidget> target_;
    QRectF from_;
    QRectF to_;
    QRect drawn_;  // where the picture was drawn last
    QVariantAnimation animation_;
    bool landed_ = false;
};
