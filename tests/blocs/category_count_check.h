#pragma once

#include "blocs/content/content_state.h"

#include <gtest/gtest.h>

// What a category row showed before the counts were kept with the state: every item of the
// kind looked at for every row.
template <typename Ptr, typename Keep>
int countByScanning(const QList<Ptr>& items, const QString& id, Keep keep) {
    int n = 0;
    for (const Ptr& item : items) {
        if (!keep(*item)) continue;
        if (id == "all") ++n;
        else if (id == "recent") n += item->watched;
        else if (id == "favorites") n += item->liked;
        else if (id == "continue-watching") {
            if constexpr (requires { item->progress; }) n += item->progress > 0;
        } else n += item->categoryId == id;
    }
    return n;
}

// Every category of every list of `s` shows what a scan of its catalogue gives.
inline void expectCountsMatchAScan(const ContentState& s) {
    const auto any = [](const auto&) { return true; };
    const auto catchUp = [](const ChannelModel& c) { return c.tvArchived; };
    for (const CategoryModelPtr& c : s.movieCategories)
        EXPECT_EQ(s.counts.count(c->id, ContentsType::movie, false), countByScanning(s.movies, c->id, any)) << c->id.toStdString();
    for (const CategoryModelPtr& c : s.seriesCategories)
        EXPECT_EQ(s.counts.count(c->id, ContentsType::series, false), countByScanning(s.series, c->id, any)) << c->id.toStdString();
    for (const CategoryModelPtr& c : s.channelCategories) {
        EXPECT_EQ(s.counts.count(c->id, ContentsType::channel, false), countByScanning(s.channels, c->id, any))
            << c->id.toStdString();
        EXPECT_EQ(s.counts.count(c->id, ContentsType::channel, true), countByScanning(s.channels, c->id, catchUp))
            << c->id.toStdString();
    }
    EXPECT_EQ(s.counts.count("no-such-category", ContentsType::movie, false), 0);
}
