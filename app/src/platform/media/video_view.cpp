/*
 * Hosts a player's surface, subtitle layer and optional overlay, all stacked in one box that is
 * centred horizontally. For full screen, the view itself is moved into a black page that a
 * swappable, process-wide host presents. It remembers its parent, layout index and geometry so
 * that leavePage can put it back. Page closure can start from exitFullScreen, from the page being
 * closed externally, from the home parent being destroyed, or from the view's destructor; each of
 * these paths clears page_ first, so the others become no-ops.
 */
#include "platform/media/video_view.h"

#include "platform/media/media_player.h"
#include "platform/media/playback_wake_lock.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_handle.h"
#include "platform/media/video_surface.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPalette>

namespace {

// Without an enclosing navigator, the page becomes a raised child of the window covering its whole
// rect.
VideoView::FullScreenPageHost defaultHost() {
    VideoView::FullScreenPageHost host;
    host.present = [](QWidget* page, QWidget* view) {
        if (Navigator* navigator = Navigator::of(view); navigator && navigator->host()) {
            navigator->push(page);
            return;
        }
        QWidget* window = view->window();
        page->setParent(window);
        page->setGeometry(window->rect());
        page->show();
        page->raise();
    };
    host.dismiss = [](QWidget* page) {
        // Pages shown through a page handle are closed through it; others are hidden and deleted
        // later.
        if (PageHandle handle = PageHandle::of(page); handle.isOpen()) {
            handle.close();
            return;
        }
        page->hide();
        page->deleteLater();
    };
    return host;
}

VideoView::FullScreenPageHost& pageHost() {
    // One host is shared by every view; setFullScreenPageHost replaces it for all of them.
    static VideoView::FullScreenPageHost host = defaultHost();
    return host;
}

void makeBlack(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
}

}  // namespace

VideoView::VideoView(MediaPlayer* player, QWidget* parent) : QWidget(parent), player_(player) {
    makeBlack(this);
    setFocusPolicy(Qt::NoFocus);
    surface_ = player->createVideoSurface(this);
    subtitles_ = new VideoSubtitleView(this);
    connect(player, &MediaPlayer::subtitleTextChanged, subtitles_, &VideoSubtitleView::setText);
    // The signal only reports changes, so the current text is taken once here.
    subtitles_->setText(player->state().subtitleText);
    layoutChildren();
    PlaybackWakeLock::instance().watch(this);
}

VideoView::~VideoView() {
    // page_ is cleared first so that the page's close callback sees no page and skips leavePage,
    // and the view is detached so the page does not keep a child that is being destroyed.
    if (page_) {
        QWidget* page = page_;
        page_.clear();
        setParent(nullptr);
        pageHost().dismiss(page);
    }
}

void VideoView::setVideoWidth(std::optional<int> width) {
    videoWidth_ = width;
    layoutChildren();
}

QRect VideoView::boxRect() const {
    // A width of 300 in an 800 view gives a box at x 250; a width of 1000 is clamped to 800.
    const int w = videoWidth_ ? std::clamp(*videoWidth_, 0, width()) : width();
    return QRect((width() - w) / 2, 0, w, height());
}

void VideoView::setOverlay(QWidget* overlay) {
    if (overlay_ == overlay) return;
    // The old overlay is deleted here; the QPointer makes this a no-op if it was already gone.
    delete overlay_;
    overlay_ = overlay;
    if (overlay) {
        overlay->setParent(this);
        overlay->show();
    }
    layoutChildren();
}

void VideoView::setSubtitleConfiguration(const SubtitleViewConfiguration& configuration) {
    subtitles_->setConfiguration(configuration);
    // Picture subtitles have no lines to draw here; the player draws them, or not.
    if (player_) player_->setSubtitlesShown(configuration.visible);
}

const SubtitleViewConfiguration& VideoView::subtitleConfiguration() const { return subtitles_->configuration(); }

void VideoView::resizeEvent(QResizeEvent*) { layoutChildren(); }

void VideoView::layoutChildren() {
    const QRect box = boxRect();
    surface_->widget()->setGeometry(box);
    subtitles_->setGeometry(box);
    // Stacking order: picture at the bottom, subtitles above it, overlay on top.
    subtitles_->raise();
    if (overlay_) {
        overlay_->setGeometry(box);
        overlay_->raise();
    }
}

VideoView* VideoView::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* view = qobject_cast<VideoView*>(const_cast<QWidget*>(w))) return view;
    return nullptr;
}

bool VideoView::isInFullScreenPage(const QWidget* widget) {
    const VideoView* view = of(widget);
    return view && view->isFullScreen();
}

void VideoView::setFullScreenPageHost(FullScreenPageHost host) { pageHost() = std::move(host); }
void VideoView::resetFullScreenPageHost() { pageHost() = defaultHost(); }

void VideoView::toggleFullScreen() {
    if (isFullScreen()) exitFullScreen();
    else enterFullScreen();
}

void VideoView::enterFullScreen() {
    // A top-level view has no home to return to, so it never enters full screen.
    if (page_ || !parentWidget()) return;
    QWidget* window = this->window();
    QWidget* focused = QApplication::focusWidget();
    // Moving the view between parents can drop focus, so a focused child is refocused afterwards.
    const bool hadFocus = focused && isAncestorOf(focused);

    homeParent_ = parentWidget();
    homeGeometry_ = geometry();
    // -1 means the home parent has no layout; leavePage then falls back to the saved geometry.
    homeIndex_ = homeParent_->layout() ? homeParent_->layout()->indexOf(this) : -1;

    auto* page = new QWidget;
    makeBlack(page);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    page_ = page;
    // The page is in the window before the view moves: the picture's GL widget stays within
    // one window and keeps its context.
    pageHost().present(page, this);
    layout->addWidget(this);
    pageWindow_ = window;
    // The window filter keeps the page sized to its parent when that parent resizes.
    window->installEventFilter(this);
    // When the screen that holds the view closes, the page goes with it; when the page is
    // closed from outside (a page layer clearing its stack), the view goes home first.
    connect(homeParent_, &QObject::destroyed, page, [page] { pageHost().dismiss(page); });
    if (PageHandle handle = PageHandle::of(page); handle.isOpen())
        handle.onClosed(this, [this, guard = QPointer<QWidget>(page)] {
            // The guard ignores a close from an earlier page after a newer one has taken its
            // place.
            if (page_ && page_ == guard) leavePage(false);
        });
    // Reparenting hides a widget, so it is shown again.
    show();
    if (hadFocus && focused) focused->setFocus();
    emit fullScreenChanged(true);
}

void VideoView::exitFullScreen() { leavePage(true); }

void VideoView::leavePage(bool dismiss) {
    if (!page_) return;
    QWidget* page = page_;
    page_.clear();
    if (pageWindow_) pageWindow_->removeEventFilter(this);
    QWidget* focused = QApplication::focusWidget();
    const bool hadFocus = focused && isAncestorOf(focused);

    if (!homeParent_) {
        // The screen that held the view is gone: the view stays in the page and goes with it.
        hide();
        if (dismiss) pageHost().dismiss(page);
        emit fullScreenChanged(false);
        return;
    }
    // If the layout has shrunk, the index is capped at its count: saved index 3 with 2 items
    // inserts at 2.
    if (auto* box = qobject_cast<QBoxLayout*>(homeParent_->layout()); box && homeIndex_ >= 0) {
        box->insertWidget(std::min(homeIndex_, box->count()), this);
    } else if (homeParent_->layout()) {
        homeParent_->layout()->addWidget(this);
    } else {
        setParent(homeParent_);
        setGeometry(homeGeometry_);
    }
    show();
    // The page is dismissed only after the view has left it, so deleting the page does not delete
    // the view.
    if (dismiss) pageHost().dismiss(page);
    if (hadFocus && focused) focused->setFocus();
    emit fullScreenChanged(false);
}

bool VideoView::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the page's current parent are acted on.
    if (page_ && event->type() == QEvent::Resize && watched == page_->parentWidget())
        page_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}
