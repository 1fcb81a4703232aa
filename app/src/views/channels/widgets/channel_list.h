#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "platform/ui/page_handle.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/record_list_view.h"

class ChannelItem;

// A channel list of the live TV and catch-up screens: ChannelItem rows on the shared list,
// for any number of channels, the records shared with the content state (never copied).
//
//   auto* list = new ChannelList(this);
//   list->setChannels(state.channels, rows);       // positions in state.channels, as shown
//   list->setShownCategory(currentCategory);       // the category the list belongs to
//   list->setCatalogueCategories(state.channelCategories);
//   list->setSelectedRow(selectedChannelIndex);
//   connect(list, &ChannelList::channelSelected, this, &ChannelsScreen::selectChannel);
//
// A tap on a row opens it through ChannelItem::select (the PIN for an adult channel) and then
// reports channelSelected with the channel's row at that moment; a channel that left the list
// while the PIN was asked is not reported.
class ChannelList : public RecordListView {
    Q_OBJECT
public:
    explicit ChannelList(QWidget* parent = nullptr);

    // Shows `rows` of `channels` (positions, in the order shown). Nothing is reset when the
    // same records are shown again in the same rows, so a refresh that changes nothing keeps
    // the logos, the hover and a running marquee.
    void setChannels(QList<ChannelModelPtr> channels, QList<int> rows);
    // Every channel of `channels`, in its order.
    void setChannels(QList<ChannelModelPtr> channels);
    ChannelModelPtr channelAt(int row) const { return model_->at(row); }
    const QList<int>& rows() const { return rows_; }
    int size() const { return model_->size(); }
    RecordList<ChannelModel>* channelModel() const { return model_; }

    void setShownCategory(CategoryModelPtr category) { shownCategory_ = std::move(category); }
    void setCatalogueCategories(QList<CategoryModelPtr> categories) { catalogue_ = std::move(categories); }
    // The marks of the rows changed in place (favourite, watched): repaint them.
    void refresh() { viewport()->update(); }

    // The PIN prompt of the last tap while it is open.
    PageHandle pinDialog() const { return pin_; }

    // Opens the channel of `row` as a tap would.
    void open(int row);

signals:
    void channelSelected(int row);

private:
    RecordList<ChannelModel>* model_;
    ChannelItem* item_;
    QList<int> rows_;
    bool all_ = false;
    CategoryModelPtr shownCategory_;
    QList<CategoryModelPtr> catalogue_;
    PageHandle pin_;
};
