/*
 * Shows a list of programmes as ReplyProgramItem tiles and builds each tile's texts on demand.
 * setPrograms reads the clock format, empties the text cache and hands the list to the model.
 * textsAt, called by the delegate while painting, fills one cache slot the first time its row is
 * asked for. keepTileHeight turns the fixed tile height into the width-to-height ratio the base
 * grid needs, recomputing it on viewport resizes and column changes.
 */
#include "views/reply/widgets/reply_program_grid.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"

#include <QEvent>

ReplyProgramGrid::ReplyProgramGrid(QWidget* parent)
    : RecordGridView(parent),
      model_(new RecordList<ProgramModel>({[](const ProgramModel& p) { return p.title; }, {}}, this)),
      item_(new ReplyProgramItem(this)) {
    setObjectName(QStringLiteral("replyProgramGrid"));
    setDelegate(item_);
    setModel(model_);
    // The base setter is called directly here. keptWidth_ starts at -1, so the keepTileHeight that
    // follows always computes a ratio.
    RecordGridView::setColumns(3);
    keepTileHeight();
}

void ReplyProgramGrid::setPrograms(QList<ProgramModelPtr> programs) {
    format_ = getIt().get<UtilRepository>().getTimeFormat(true);
    texts_.clear();
    // One empty slot per programme, made before the model changes, so textsAt's range check
    // matches the new rows.
    texts_.resize(programs.size());
    model_->setRecords(std::move(programs));
}

void ReplyProgramGrid::setColumns(int columns) {
    RecordGridView::setColumns(columns);
    // Forgetting the kept width forces a new ratio even at the same width, since the tile width
    // depends on the column count.
    keptWidth_ = -1;
    keepTileHeight();
}

const ReplyProgramItem::Texts* ReplyProgramGrid::textsAt(int row) const {
    if (row < 0 || row >= texts_.size()) return nullptr;
    std::optional<ReplyProgramItem::Texts>& texts = texts_[row];
    if (!texts) {
        const ProgramModelPtr& program = model_->at(row);
        // A null programme is not cached, so the row is tried again on the next call.
        if (!program) return nullptr;
        texts = ReplyProgramItem::textsOf(*program, format_);
    }
    return &*texts;
}

int ReplyProgramGrid::madeTexts() const {
    return int(std::count_if(texts_.cbegin(), texts_.cend(), [](const auto& t) { return t.has_value(); }));
}

// The grid lays tiles out by a width-to-height ratio; the tiles here have one height for
// any width, so the ratio follows the viewport (a scroll bar that comes or goes changes it).
void ReplyProgramGrid::keepTileHeight() {
    const int width = viewport()->width();
    if (width == keptWidth_) return;
    keptWidth_ = width;
    // Example: a 900-px viewport, 3 columns and spacing 15 give (900 − 30) / 3 = 290 px per tile,
    // and the ratio is 290 over tileHeight.
    const double tileWidth = qMax(1.0, (width - (columns() - 1) * spacing()) / columns());
    setTileAspect(tileWidth / ReplyProgramItem::tileHeight());
}

bool ReplyProgramGrid::viewportEvent(QEvent* event) {
    // A scroll bar appearing resizes the viewport without resizing the widget, so the viewport's
    // own resize must also recompute the ratio.
    if (event->type() == QEvent::Resize) keepTileHeight();
    return RecordGridView::viewportEvent(event);
}

void ReplyProgramGrid::resizeEvent(QResizeEvent* event) {
    // The ratio is computed before the base handles the resize, so its layout uses the new ratio.
    keepTileHeight();
    RecordGridView::resizeEvent(event);
}
