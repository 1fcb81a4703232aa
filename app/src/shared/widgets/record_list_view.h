#pragma once

#include "shared/widgets/record_view.h"

// The shared list: rows of one height under each other (the channel, category and programme
// lists), or, turned horizontal, tiles of one width side by side (the search screen's rows).
// Every row is as wide as the view (as high, horizontally). Everything else: RecordView.
//
//   auto* list = new RecordListView(this);
//   list->setRowExtent(56);                 // 50-px rows with 3-px margins above and below
//   list->setDelegate(new ChannelRow(list));
//   list->setModel(channels);               // a RecordList<ChannelModel>
//   connect(list, &RecordView::rowClicked, this, &ChannelsScreen::selectChannel);
class RecordListView : public RecordView {
    Q_OBJECT
public:
    explicit RecordListView(QWidget* parent = nullptr);

    // Height of every row (width, when horizontal), margins included.
    void setRowExtent(int pixels);
    int rowExtent() const { return extent_; }
    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return orientation_; }

protected:
    QRectF contentRect(int row) const override;
    int rowAtContent(const QPointF& point) const override;
    std::pair<int, int> rowsNear(const QRectF& area) const override;
    QSizeF contentSize() const override;
    Qt::Orientation scrollDirection() const override { return orientation_; }

private:
    int extent_ = 56;
    Qt::Orientation orientation_ = Qt::Vertical;
};
