#pragma once

#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/episod_model.h"

#include <QString>

#include <variant>

// A movie, series, episode or channel record seen through the fields that mixed lists
// (search results, latest items, the player's item) read without knowing the kind. Holds the
// shared record itself: the setters change it in place, and two items are equal only when
// they hold the same record. Fields a kind does not have read as "" / false / 0.0; a
// channel's `extension` is its container extension.
class ContentItem {
public:
    ContentItem() = default;
    ContentItem(ContentModelPtr content) : record_(std::move(content)) {}
    ContentItem(ChannelModelPtr channel) : record_(std::move(channel)) {}
    ContentItem(EpisodModelPtr episod) : record_(std::move(episod)) {}

    bool isNull() const;
    ContentModelPtr content() const;
    ChannelModelPtr channel() const;
    EpisodModelPtr episod() const;

    QString id() const;
    QString title() const;
    QString icon() const;
    QString categoryId() const;
    QString m3uUrl() const;
    QString extension() const;
    QString rating() const;
    QString seriesId() const;
    bool tvArchived() const;
    bool liked() const;
    bool watched() const;
    double progress() const;

    // No effect on a null item; `setProgress` has none on a channel.
    void setLiked(bool value) const;
    void setWatched(bool value) const;
    void setProgress(double value) const;

    bool operator==(const ContentItem& other) const { return record_ == other.record_; }

private:
    std::variant<std::monostate, ContentModelPtr, ChannelModelPtr, EpisodModelPtr> record_;
};
