/*
 * Shows channels as ChannelItem rows on a RecordList<ChannelModel> and turns a row click into
 * channelSelected. The two setChannels forms remember, through all_, whether every channel or a
 * chosen set of rows is shown. When the same content arrives again, only a repaint happens. open
 * passes through ChannelItem::select and keeps the PIN prompt's handle in pin_.
 */
#include "views/channels/widgets/channel_list.h"

#include "views/channels/channel_lists.h"
#include "views/channels/widgets/channel_item.h"

#include <QPointer>

#include <numeric>

ChannelList::ChannelList(QWidget* parent)
    : RecordListView(parent),
      model_(new RecordList<ChannelModel>({[](const ChannelModel& c) { return c.title; },
                                           [](const ChannelModel& c) { return c.icon; }},
                                          this)),
      item_(new ChannelItem(this)) {
    setObjectName(QStringLiteral("channelList"));
    setRowExtent(ChannelItem::kRowExtent);
    setDelegate(item_);
    setModel(model_);
    connect(this, &RecordView::rowClicked, this, &ChannelList::open);
}

void ChannelList::setChannels(QList<ChannelModelPtr> channels, QList<int> rows) {
    // Only a repeat of the rows form, with equal rows and the same records, keeps the model.
    if (!all_ && rows == rows_ && ChannelLists::sameRecords(model_->records(), channels)) {
        refresh();
        return;
    }
    all_ = false;
    rows_ = rows;
    model_->setRecords(std::move(channels), std::move(rows));
}

void ChannelList::setChannels(QList<ChannelModelPtr> channels) {
    if (all_ && ChannelLists::sameRecords(model_->records(), channels)) {
        refresh();
        return;
    }
    all_ = true;
    // rows_ becomes 0 to n-1, so rows() reads the same as in the rows form.
    rows_.resize(channels.size());
    std::iota(rows_.begin(), rows_.end(), 0);
    model_->setRecords(std::move(channels));
}

void ChannelList::open(int row) {
    const ChannelModelPtr channel = model_->at(row);
    if (!channel) return;
    // The guard drops the report when the list is destroyed while the PIN is open.
    QPointer<ChannelList> self(this);
    pin_ = ChannelItem::select(this, *channel, shownCategory_.get(), catalogue_, [self, channel] {
        if (!self) return;
        // The list may have been rebuilt while the PIN was asked: the channel's row now.
        const int now = self->model_->rowWhere([&](const ChannelModel& c) { return &c == channel.get(); });
        if (now >= 0) emit self->channelSelected(now);
    });
}
