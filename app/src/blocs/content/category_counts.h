#pragma once

#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

// How many items of one kind each category holds, counted in one pass over the kind's items,
// so that a category row shows its number without looking at the catalogue.
//
// The fixed ids count by marks: "all" every item, "recent" the watched ones, "favorites" the
// liked ones, "continue-watching" those with progress above 0 (never a channel); any other id
// counts the items whose `categoryId` is that id. An id no item carries counts 0.
//
// A value; copies share the per-category table. The marks change in place on the records, so
// whoever changes them recounts the marks (`withMarksOf`), which leaves the table alone.
class CategoryCounts {
public:
    CategoryCounts() = default;

    static CategoryCounts of(const QList<ContentModelPtr>& items);
    // With `onlyCatchUp`, channels without catch-up are left out, under "all" too.
    static CategoryCounts of(const QList<ChannelModelPtr>& channels, bool onlyCatchUp);

    // The same counts with the marks taken again from `items` (the list they were counted on).
    CategoryCounts withMarksOf(const QList<ContentModelPtr>& items) const;
    CategoryCounts withMarksOf(const QList<ChannelModelPtr>& channels, bool onlyCatchUp) const;

    int count(const QString& categoryId) const;
    // Whether any item has `categoryId` as its `categoryId` (the fixed ids included).
    bool holds(const QString& categoryId) const;

    struct Marks {
        int all = 0;
        int watched = 0;
        int liked = 0;
        int inProgress = 0;
    };

private:
    static CategoryCounts counted(std::pair<QHash<QString, int>, Marks> counts);
    void setMarks(const Marks& marks);

    std::shared_ptr<const QHash<QString, int>> byCategory_;
    int all_ = 0;
    int watched_ = 0;
    int liked_ = 0;
    int inProgress_ = 0;
};

// The counts of every category list the screens show, for one published catalogue.
struct CatalogueCounts {
    CategoryCounts movies;
    CategoryCounts series;
    CategoryCounts channels;
    CategoryCounts catchUpChannels;  // only channels with catch-up

    static CatalogueCounts of(const QList<ContentModelPtr>& movies, const QList<ContentModelPtr>& series,
                              const QList<ChannelModelPtr>& channels);

    // The counts a category row of `kind` shows; with `isReply` (catch-up lists) only channels
    // with catch-up count. Kinds without a category list count nothing.
    int count(const QString& categoryId, ContentsType kind, bool isReply) const;
};
