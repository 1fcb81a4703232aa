#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"

#include <QList>
#include <QStringList>

// What the catch-up screen lists, worked out from the content state without a window: the
// live categories that hold at least one channel with catch-up and are not hidden (the fixed
// "recent", "all" and "favorites" hold no channel by their id, so they never show), and the
// channels with catch-up of one category, in the catalogue's order.
//
// Both are one pass over the catalogue; the channels are named by their position in it, as the
// channel list shows them (ChannelList::setChannels(channels, rows)).
class ReplyChannels {
public:
    static QList<CategoryModelPtr> categories(const QList<CategoryModelPtr>& categories, const QList<ChannelModelPtr>& channels,
                                              const QStringList& lockedIds);
    static QList<int> channelRows(const QList<ChannelModelPtr>& channels, const QString& categoryId);
};
