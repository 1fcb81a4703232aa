/*
 * Flies a captured poster image from where a tile showed it to a detail page's poster widget. The
 * image is drawn on a transparent overlay that is a child of the target's window. fromScreen grabs
 * the pixels, and fly checks the source and tags before making the overlay. The constructor hides
 * the target but keeps its layout slot, then a zero-delay start measures both boxes after pending
 * layouts run. Each animation step repaints only the union of the previous and current boxes. land
 * shows the target again and deletes the overlay, both when the flight finishes and when it is cut
 * short.
 */
#include "views/contents/poster_hero.h"

#include "platform/ui/image_fit.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
constexpr double kCornerRadius = 8;

// The material "fast out, slow in" curve, the usual one for such flights.
QEasingCurve fastOutSlowIn() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QRectF mix(const QRectF& a, const QRectF& b, double t) {
    // Each coordinate and size moves linearly: t = 0 gives a, t = 1 gives b. Example: an x going
    // from 0 to 100 is 50 at t = 0.5.
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}
}  // namespace

PosterHero::Source PosterHero::fromScreen(const QRect& globalRect, const QString& tag) {
    Source source;
    if (globalRect.isEmpty() || tag.isEmpty()) return source;
    // The window is found from whatever widget lies under the rect's centre. The tile must still
    // be on screen when this runs; with nothing there the source stays invalid.
    QWidget* under = QApplication::widgetAt(globalRect.center());
    QWidget* window = under ? under->window() : nullptr;
    if (!window) return source;
    source.tag = tag;
    source.globalRect = globalRect;
    // grab takes window coordinates, so the global top-left is mapped into the window before the
    // capture.
    source.picture = window->grab(QRect(window->mapFromGlobal(globalRect.topLeft()), globalRect.size())).toImage();
    return source;
}

PosterHero* PosterHero::fly(const Source& source, QWidget* target, const QString& targetTag, int durationMs) {
    // A source with a different tag belongs to another item, so no overlay is made and null is
    // returned.
    if (!target || !source.isValid() || source.tag != targetTag) return nullptr;
    return new PosterHero(source, target, durationMs);
}

PosterHero::PosterHero(const Source& source, QWidget* target, int durationMs)
    : QWidget(target->window()), source_(source), target_(target) {
    setObjectName(QStringLiteral("posterHero"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The page's poster keeps its place in the layout while the picture flies to it.
    QSizePolicy policy = target->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    target->setSizePolicy(policy);
    target->hide();

    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    // Held at 1 ms or more, so a zero or negative duration still runs and ends through the same
    // finished signal and land.
    animation_.setDuration(std::max(durationMs, 1));
    animation_.setEasingCurve(fastOutSlowIn());
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] {
        // The page closed or was covered before the picture landed.
        if (!target_ || !target_->parentWidget() || !target_->parentWidget()->isVisible()) {
            // Landing is posted to the event loop rather than done here, inside the animation's
            // own valueChanged signal.
            QTimer::singleShot(0, this, &PosterHero::land);
            return;
        }
        // Only where the picture was and is now: the page beneath repaints that much.
        const QRect now = currentRect().toAlignedRect().adjusted(-2, -2, 2, 2);
        // Example: a box moving from x 100 to x 120 updates the union of both boxes, each widened
        // by 2 px. This erases the old picture and draws the new one.
        update(drawn_ | now);
        drawn_ = now;
    });
    connect(&animation_, &QVariantAnimation::finished, this, &PosterHero::land);
    // Once the page that holds the target has been laid out.
    QTimer::singleShot(0, this, &PosterHero::start);
}

void PosterHero::start() {
    // A target that is already gone, or a flight that has already landed, ends here without
    // showing the overlay.
    if (!target_ || landed_) {
        land();
        return;
    }
    // Flushes pending layout requests so the target's position and size are final before they are
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    from_ = QRectF(mapFromGlobal(source_.globalRect.topLeft()), QSizeF(source_.globalRect.size()));
    to_ = QRectF(target_->mapTo(window, QPoint(0, 0)), QSizeF(target_->size()));
    // A target with no size leaves nothing to fly into, so the target is simply shown again.
    if (to_.isEmpty()) {
        land();
        return;
    }
    raise();
    show();
    // Seeds the repaint area with the start box, so the first step also clears where the picture
    // began.
    drawn_ = from_.toAlignedRect().adjusted(-2, -2, 2, 2);
    animation_.start();
}

void PosterHero::land() {
    // Both the finished signal and the early-exit paths call land, so a second call must return
    // here.
    if (landed_) return;
    landed_ = true;
    animation_.stop();
    if (target_) target_->show();
    hide();
    // The target is shown again before the overlay hides and is deleted, so the poster never
    // disappears in between.
    deleteLater();
}

QRectF PosterHero::currentRect() const { return mix(from_, to_, animation_.currentValue().toDouble()); }

void PosterHero::paintEvent(QPaintEvent*) {
    if (source_.picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = currentRect();
    QPainterPath clip;
    clip.addRoundedRect(box, kCornerRadius, kCornerRadius);
    p.setClipPath(clip);
    // Cover fit fills the rounded box completely and crops the picture when its aspect differs
    // from the box's as the box grows.
    p.drawImage(fitRect(source_.picture.size(), box, ImageFit::cover), source_.picture);
}
