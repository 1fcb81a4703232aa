/*
 * Builds the track list dialog body: a scrolling column of check rows, one per track, above two
 * equal buttons. A tap on a row only calls mark, which keeps exactly one row checked, or none when
 * the starting index matches no row. After the first layout, when the rows have positions, a
 * marked row far down the list is scrolled into view. OK reads the marked index, closes the page
 * and then calls the callback; CANCEL only closes the page.
 */
#include "views/widgets/set_subtitle_widget.h"

#include "platform/ui/page_handle.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

SetSubtitleWidget::SetSubtitleWidget(QList<MediaTrack> tracks, int selectedIndex, std::function<void(int)> onSelect,
                                     QWidget* parent)
    : QWidget(parent), tracks_(std::move(tracks)), marked_(selectedIndex), onSelect_(std::move(onSelect)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* rowsHolder = new QWidget;
    rowsHolder->setAttribute(Qt::WA_NoSystemBackground);
    auto* rowsLayout = new QVBoxLayout(rowsHolder);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (qsizetype i = 0; i < tracks_.size(); ++i) {
        // Each row's callback captures its own index. A selectedIndex of -1, or one past the end,
        // checks no row.
        auto* row = new CheckItem(rowLabel(tracks_[i]), i == marked_, [this, i] { mark(static_cast<int>(i)); });
        rows_.append(row);
        rowsLayout->addWidget(row);
    }
    // The stretch keeps a short list at the top of the scroll area.
    rowsLayout->addStretch(1);
    list_ = new QScrollArea;
    list_->setWidget(rowsHolder);
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's colour shows through (setWidget turns the rows' own fill on).
    rowsHolder->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_, 1);
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(30);
    // Both buttons are added below with stretch 1, so they split the row equally.
    auto button = [](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = TextCase::upper(label);
        params.buttonWidth = 0;
        params.buttonHeight = 40;  // the box is 10 more: 50
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params));
    };
    ok_ = button(loc().ok(), [this] { setSubtitle(); });
    cancel_ = button(loc().cancel(), [this] { cancel(); });
    buttons->addWidget(ok_, 1);
    buttons->addWidget(cancel_, 1);
    column->addLayout(buttons);

    // Defers the scroll to afterFirstLayout, because row positions are not known until the layout
    // has run.
    scheduleAfterFirstLayout(this);
}

QString SetSubtitleWidget::rowLabel(const MediaTrack& track) {
    QString label;
    // The id is checked before the title, so a "no" track labels as OFF even when it has a title.
    if (track.id == QLatin1String("no")) label = loc().off();
    else if (track.id == QLatin1String("auto")) label = loc().auto_();
    else if (!track.title.isEmpty()) label = track.title;
    else if (!track.language.isEmpty()) label = track.language;
    else label = loc().unknown();
    return TextCase::upper(label);
}

void SetSubtitleWidget::mark(int index) {
    marked_ = index;
    for (qsizetype i = 0; i < rows_.size(); ++i) rows_[i]->setChecked(i == marked_);
}

void SetSubtitleWidget::afterFirstLayout() {
    // Rows 0 to 7 stay where they are. The upper bound stops the scroll when the index lies past
    // the rows. For example, with marked_ 10 the list scrolls to row 7's y, clamped to the bar's
    // maximum.
    if (marked_ <= 7 || marked_ - 3 >= rows_.size()) return;
    // The marked row comes into view with three rows above it.
    QScrollBar* bar = list_->verticalScrollBar();
    // The animation is parented to this widget and deletes itself when it stops.
    auto* scroll = new QPropertyAnimation(bar, "value", this);
    scroll->setDuration(kScrollMs);
    scroll->setEndValue(std::min(rows_[marked_ - 3]->y(), bar->maximum()));
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

void SetSubtitleWidget::closeDialog() { PageHandle::of(this).close(); }

void SetSubtitleWidget::setSubtitle() {
    // Both values are copied before the page closes, so the callback runs without reading members
    // once the dialog is closed.
    const int marked = marked_;
    const auto onSelect = onSelect_;
    closeDialog();
    if (marked >= 0 && onSelect) onSelect(marked);
}

void SetSubtitleWidget::cancel() { closeDialog(); }
