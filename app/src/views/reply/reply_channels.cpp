/*
 * Filters the catalogue for the catch-up screen. Categories are kept in their own order when some
 * channel with catch-up names their id and they are not locked, and channel rows are catalogue
 * indexes. Null entries are skipped.
 */
#include "views/reply/reply_channels.h"

#include <QSet>

QList<CategoryModelPtr> ReplyChannels::categories(const QList<CategoryModelPtr>& categories,
                                                  const QList<ChannelModelPtr>& channels, const QStringList& lockedIds) {
    QSet<QString> withArchive;
    for (const ChannelModelPtr& channel : channels)
        if (channel && channel->tvArchived) withArchive.insert(channel->categoryId);
    // Locked ids go into a set so that each category check is a hash lookup.
    const QSet<QString> locked(lockedIds.cbegin(), lockedIds.cend());
    QList<CategoryModelPtr> out;
    for (const CategoryModelPtr& category : categories)
        if (category && withArchive.contains(category->id) && !locked.contains(category->id)) out.append(category);
    return out;
}

QList<int> ReplyChannels::channelRows(const QList<ChannelModelPtr>& channels, const QString& categoryId) {
    QList<int> rows;
    for (int i = 0; i < channels.size(); ++i)
        if (channels[i] && channels[i]->tvArchived && channels[i]->categoryId == categoryId) rows.append(i);
    return rows;
}
