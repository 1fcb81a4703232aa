#pragma once

#include "models/program_model.h"
#include "shared/utils/time_format.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_model.h"
#include "views/reply/widgets/reply_program_item.h"

#include <QList>
#include <QVector>

#include <optional>

// The catch-up screen's grid of one day's recordings: ReplyProgramItem tiles on the shared
// grid, of one height whatever the width, in 3 columns (5 in the single-channel page). The
// tiles' texts (decoded title and description, dated clock times, duration) are made the first
// time a tile is painted or asked for and kept until the next setPrograms, so a day of 2,000
// programmes costs the few tiles on screen, not 2,000 decodings.
//
//   auto* grid = new ReplyProgramGrid(this);
//   grid->setColumns(3);
//   grid->setPrograms(shownPrograms);     // shared with the content state
//   grid->setSelectedRow(highlighted);    // the highlighted tile
//   connect(grid, &RecordView::rowHovered, ...);   // the mouse entered a tile (-1: left)
//   connect(grid, &RecordView::rowClicked, ...);   // a tap
class ReplyProgramGrid : public RecordGridView {
    Q_OBJECT
public:
    explicit ReplyProgramGrid(QWidget* parent = nullptr);

    // The clock pattern is read from the settings now.
    void setPrograms(QList<ProgramModelPtr> programs);
    const QList<ProgramModelPtr>& programs() const { return model_->records(); }
    ProgramModelPtr programAt(int row) const { return model_->at(row); }
    int size() const { return model_->size(); }
    void setColumns(int columns);

    // Null outside the rows.
    const ReplyProgramItem::Texts* textsAt(int row) const;
    // How many tiles have their texts made (the benchmark's and the tests' look at the cost).
    int madeTexts() const;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepTileHeight();

    RecordList<ProgramModel>* model_;
    ReplyProgramItem* item_;
    TimeFormat format_{QString()};
    mutable QVector<std::optional<ReplyProgramItem::Texts>> texts_;
    int keptWidth_ = -1;
};
