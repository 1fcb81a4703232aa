/*
 * Puts a spinner or a no-signal widget over its whole area, or nothing, and lets every click
 * through to what lies beneath. setMark rebuilds the child only when the mark changes, and each
 * resize stretches the child to the new size.
 */
#include "views/widgets/player_status_view.h"

#include "shared/widgets/loading_widget.h"
#include "views/widgets/nosignal_widget.h"

PlayerStatusView::PlayerStatusView(QWidget* parent) : QWidget(parent) {
    // Clicks pass to the player's widgets beneath, so the overlay never blocks them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PlayerStatusView::setMark(PlaybackInfo::StatusMark mark) {
    if (mark == mark_) return;
    mark_ = mark;
    // The spinner animates only while it exists, so it goes when it is not shown.
    delete spinner_;
    spinner_ = nullptr;
    delete noSignal_;
    noSignal_ = nullptr;
    if (mark == PlaybackInfo::StatusMark::spinner) {
        spinner_ = new LoadingWidget(kSpinnerSize, this);
        spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
        spinner_->show();
    } else if (mark == PlaybackInfo::StatusMark::noSignal) {
        noSignal_ = new NosignalWidget(this);
        noSignal_->show();
    }
    relayout();
}

void PlayerStatusView::resizeEvent(QResizeEvent*) { relayout(); }

void PlayerStatusView::relayout() {
    // Each child fills the whole view, so it stays centred on whatever it draws.
    if (spinner_) spinner_->setGeometry(rect());
    if (noSignal_) noSignal_->setGeometry(rect());
}
