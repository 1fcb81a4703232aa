/*
 * Builds the episode strip: a one-row QListView of painted tiles fed by EpisodStripModel, a close
 * button under it, and a cursor that holds the marked position and episode count. Episode lists
 * flow from the bloc into the model and the cursor. Keys go to the cursor, whose answer says
 * whether the mark moved and what to report, while clicks mark and report directly. report passes
 * at most one position, or -1, to onSelect. Scrolling animates the horizontal scroll bar to a
 * tile, and a marquee timer repaints the viewport while a marked or hovered title is too wide.
 */
#include "views/contents/widgets/player_episod_list.h"

#include "blocs/episods/episods_bloc.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/run_report.h"
#include "repositories/util_repository.h"
#include "shared/widgets/bottom_sheet.h"
#include "views/contents/widgets/episod_strip_model.h"
#include "views/contents/widgets/player_episod_item.h"
#include "views/widgets/player_button.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kSpace = 10;
constexpr int kButtonSpace = 5;
constexpr int kButtonSize = 30;
// 33 ms gives about 30 repaints a second (1000 / 33 ≈ 30) while a title scrolls.
constexpr int kMarqueeMs = 33;
}  // namespace

PlayerEpisodList::PlayerEpisodList(EpisodsBloc* episods, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent), episods_(episods), onSelect_(std::move(onSelect)) {
    setObjectName(QStringLiteral("playerEpisodList"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    model_ = new EpisodStripModel(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("playerEpisodList.tiles"));
    list_->setFlow(QListView::LeftToRight);
    list_->setWrapping(false);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The strip keeps the keys: the list itself would move its own current row with the arrows.
    list_->setFocusPolicy(Qt::NoFocus);
    // QAbstractItemView emits entered only with mouse tracking on, and the hover mark depends on
    // it.
    list_->setMouseTracking(true);
    list_->setAttribute(Qt::WA_NoSystemBackground);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setModel(model_);
    tiles_ = new PlayerEpisodItem(list_);
    list_->setItemDelegate(tiles_);
    // The viewport's own events drive tile size, hover clearing and the marquee (see eventFilter).
    list_->viewport()->installEventFilter(this);
    // Another tile marked or under the pointer: its title starts scrolling from its start.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] {
        tiles_->restartTitles();
        updateMarquee();
    });
    connect(list_, &QListView::entered, this, [this](const QModelIndex& index) { model_->setHovered(index.row()); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { selectEpisod(index.row()); });

    // -1 is the answer for closing without choosing an episode.
    close_ = new PlayerButton(QStringLiteral("assets/images/ic_keyboard_arrow_down.png"), kButtonSize, [this] { report(-1); });

    auto* column = new QVBoxLayout(this);
    // No bottom margin: the close button sits at the band's lower edge.
    column->setContentsMargins(kSpace, kSpace, kSpace, 0);
    column->setSpacing(kButtonSpace);
    // Stretch 1 gives the list all spare height; fitTiles then makes the tiles that high.
    column->addWidget(list_, 1);
    column->addWidget(close_, 0, Qt::AlignHCenter);

    marquee_.setInterval(kMarqueeMs);
    // The viewport is the context, so ticks stop reaching it once it is gone; each tick only
    // repaints so titles are drawn at their current offset.
    connect(&marquee_, &QTimer::timeout, list_->viewport(), [this] { list_->viewport()->update(); });

    new KeyListener(this, [this](const QKeyEvent& event) { handleKeyboard(event.key()); });
    // Every new bloc state re-reads the shown season's episodes.
    if (episods_) episods_->listen(this, [this](const EpisodsState&) { readEpisods(); });
    readEpisods();
    UtilRepository::setScrollBehavior(list_);
    setFocus();
    // Marking the bloc's selected episode and the opening scroll wait for afterFirstLayout.
    scheduleAfterFirstLayout(this);
}

QSize PlayerEpisodList::sizeHint() const {
    const bool large = window() && UtilRepository::isFullScreen(window()->size());
    // The height is 260 when the window is full screen and 240 otherwise; the width is QWidget's
    // own hint.
    return {QWidget::sizeHint().width(), large ? kLargeHeight : kHeight};
}

// Replaces the tiles, gives the cursor the new count and shows the cursor's index, then rechecks
// the marquee since the marked and hovered titles may have changed.
void PlayerEpisodList::readEpisods() {
    if (!episods_) return;
    const QList<EpisodModelPtr> shown = episods_->state().selectedSeasonEpisods();
    model_->setEpisods(shown);
    cursor_.setCount(int(shown.size()));
    model_->setSelected(cursor_.index());
    updateMarquee();
}

void PlayerEpisodList::afterFirstLayout() {
    if (episods_) cursor_.mark(episods_->state().selectedEpisodIndex);
    model_->setSelected(cursor_.index());
    // The cursor may give no opening tile; the strip then stays at its start.
    if (auto tile = cursor_.openingScrollTile()) scrollToTile(*tile);
    setFocus();
    if (!RunReport::enabled()) return;
    // Once the sheet has slid all the way up: a run that looks then sees the whole strip.
    BottomSheet* sheet = BottomSheet::of(this);
    // While the sheet is still rising, the report waits for raisedUp; the single-shot connection
    // drops itself after the first emission.
    if (sheet && !sheet->isRaised()) connect(sheet, &BottomSheet::raisedUp, this, &PlayerEpisodList::reportShown, Qt::SingleShotConnection);
    else reportShown();
}

// Runs from outside see the strip open, where it is, and which episode it marks.
void PlayerEpisodList::reportShown() {
    // Writes the marked index, the episode count and the strip's place.
    RunReport::write(QStringLiteral("strip marked=%1 count=%2 band=%3")
                         .arg(QString::number(cursor_.index()), QString::number(cursor_.count()), RunReport::place(this)));
}

// Unlike the keys, a click reports at once; report still lets only the first answer through.
void PlayerEpisodList::selectEpisod(int position) {
    cursor_.mark(position);
    model_->setSelected(position);
    report(position);
}

// Without a position the current mark is only shown again; the scroll happens only when
// moveScrollTile gives a tile.
void PlayerEpisodList::episodScrollMove(std::optional<int> position) {
    if (position) cursor_.mark(*position);
    model_->setSelected(cursor_.index());
    if (auto tile = cursor_.moveScrollTile()) scrollToTile(*tile);
}

void PlayerEpisodList::handleKeyboard(int key) {
    const EpisodStripCursor::Answer answer = cursor_.key(key);
    if (answer.moved) episodScrollMove();
    // One key can both move the mark and give an answer to report.
    if (answer.report) report(*answer.report);
}

void PlayerEpisodList::report(int position) {
    // One answer per strip: a second Enter while the sheet slides down changes nothing.
    if (reported_) return;
    // reported_ is never reset, so each strip passes on one answer at most.
    reported_ = true;
    if (onSelect_) onSelect_(position);
}

// Scrolls the tile at index `tile` to the list's start. Tiles are tileWidth apart: with 200-px
// tiles (240 px wide), tile 3 ends at value 720. scrollTarget_ keeps the target for fitTiles.
void PlayerEpisodList::scrollToTile(int tile) {
    QScrollBar* bar = list_->horizontalScrollBar();
    const int stride = tiles_->tileWidth();
    scrollTarget_ = tile;
    // Made on first use and parented to this strip, then reused for every later scroll.
    if (!scroll_) {
        scroll_ = new QPropertyAnimation(bar, "value", this);
        scroll_->setDuration(kScrollMs);
        scroll_->setEasingCurve(QEasingCurve::InOutCubic);
    }
    // Stopping first restarts a running scroll from where the bar is now, so quick key presses do
    // not jump.
    scroll_->stop();
    scroll_->setStartValue(bar->value());
    // For tile ≥ 0 this is tile * stride, and 0 below it; the scroll bar itself holds a value
    // above its maximum at the maximum.
    scroll_->setEndValue(std::clamp(tile * stride, 0, std::max(bar->maximum(), tile * stride)));
    scroll_->start();
}

void PlayerEpisodList::updateMarquee() {
    // Only the marked and the hovered tile scroll their titles.
    bool scrolls = false;
    // The marked and hovered rows can be the same row, or -1; QList::value gives a null pointer
    // for -1 or an out-of-range row.
    for (const int row : {model_->selected(), model_->hovered()}) {
        const EpisodModelPtr episod = model_->episods().value(row);
        if (episod && tiles_->titleScrolls(episod->title)) scrolls = true;
    }
    // A hidden strip never keeps the timer running.
    if (scrolls && isVisible()) marquee_.start();
    else marquee_.stop();
}

void PlayerEpisodList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rechecks the marquee after a size change.
    updateMarquee();
}

void PlayerEpisodList::fitTiles() {
    // At least 1 px, so the tiles never get zero height.
    const int height = std::max(1, list_->viewport()->height());
    // The same height again changes nothing and skips the relayout.
    if (height == tiles_->tileHeight()) return;
    tiles_->setTileHeight(height);
    // Lays the items out again with the delegate's new size hint.
    list_->doItemsLayout();
    // Tiles of another size put the tile that was scrolled to elsewhere.
    if (!scroll_ || scroll_->state() != QAbstractAnimation::Running)
        list_->horizontalScrollBar()->setValue(scrollTarget_ * tiles_->tileWidth());
    else
        scrollToTile(scrollTarget_);
}

bool PlayerEpisodList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::Resize) fitTiles();
        // The pointer left the tiles, so no tile is hovered any more.
        if (event->type() == QEvent::Leave) model_->setHovered(-1);
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) updateMarquee();
    }
    // Every event goes on unchanged; the filter only watches.
    return QWidget::eventFilter(watched, event);
}

// The strip, list and viewport paint no background of their own, so this fill is the translucent
// black behind the tiles.
void PlayerEpisodList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(kBackground));
}
