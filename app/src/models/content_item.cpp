/*
 * Gives uniform access to a ContentItem that holds nothing, a content record, a channel or an
 * episode. Each getter visits the variant through read, choosing the field for each kind. It falls
 * back for the empty state, a null pointer or a kind without that field. Setters take the same
 * path to change the pointed-to record in place.
 */
#include "models/content_item.h"

namespace {

// Merges the lambdas into one visitor, so std::visit picks the call that matches the held
// alternative.
template <typename... F>
struct Overload : F... {
    using F::operator()...;
};
// This deduction guide lets Overload{...} infer its lambda types from the arguments.
template <typename... F>
Overload(F...) -> Overload<F...>;

// Reads `member` of whichever record is held, or `fallback` for a kind without it.
template <typename T, typename Variant, typename Content, typename Channel, typename Episod>
T read(const Variant& v, T fallback, Content onContent, Channel onChannel, Episod onEpisod) {
    // A null pointer is treated like the empty state and returns the fallback instead of being
    // dereferenced.
    return std::visit(Overload{
                          [&](std::monostate) { return fallback; },
                          [&](const ContentModelPtr& r) { return r ? T(onContent(*r)) : fallback; },
                          [&](const ChannelModelPtr& r) { return r ? T(onChannel(*r)) : fallback; },
                          [&](const EpisodModelPtr& r) { return r ? T(onEpisod(*r)) : fallback; },
                      },
                      v);
}

}  // namespace

bool ContentItem::isNull() const {
    // True for the empty state and also for a held null pointer, since read returns the fallback
    // true in both cases.
    return read<bool>(record_, true, [](auto&) { return false; }, [](auto&) { return false; }, [](auto&) { return false; });
}

ContentModelPtr ContentItem::content() const {
    // get_if gives null when another kind is held, so these accessors return nullptr for other
    // kinds instead of throwing.
    const auto* p = std::get_if<ContentModelPtr>(&record_);
    return p ? *p : nullptr;
}

ChannelModelPtr ContentItem::channel() const {
    const auto* p = std::get_if<ChannelModelPtr>(&record_);
    return p ? *p : nullptr;
}

EpisodModelPtr ContentItem::episod() const {
    const auto* p = std::get_if<EpisodModelPtr>(&record_);
    return p ? *p : nullptr;
}

QString ContentItem::id() const {
    return read<QString>(record_, {}, [](auto& r) { return r.id; }, [](auto& r) { return r.id; }, [](auto& r) { return r.id; });
}

QString ContentItem::title() const {
    return read<QString>(record_, {}, [](auto& r) { return r.title; }, [](auto& r) { return r.title; }, [](auto& r) { return r.title; });
}

QString ContentItem::icon() const {
    return read<QString>(record_, {}, [](auto& r) { return r.icon; }, [](auto& r) { return r.icon; }, [](auto& r) { return r.icon; });
}

QString ContentItem::categoryId() const {
    return read<QString>(record_, {}, [](auto& r) { return r.categoryId; }, [](auto& r) { return r.categoryId; },
                         [](auto&) { return QString(); });
}

QString ContentItem::m3uUrl() const {
    return read<QString>(record_, {}, [](auto& r) { return r.m3uUrl; }, [](auto& r) { return r.m3uUrl; }, [](auto& r) { return r.m3uUrl; });
}

QString ContentItem::extension() const {
    // Channels keep the extension as containerExtension, while content records and episodes keep
    // it as extension.
    return read<QString>(record_, {}, [](auto& r) { return r.extension; }, [](auto& r) { return r.containerExtension; },
                         [](auto& r) { return r.extension; });
}

QString ContentItem::rating() const {
    return read<QString>(record_, {}, [](auto& r) { return r.rating; }, [](auto&) { return QString(); }, [](auto&) { return QString(); });
}

// Only episodes carry a series id, so every other kind gives an empty text.
QString ContentItem::seriesId() const {
    return read<QString>(record_, {}, [](auto&) { return QString(); }, [](auto&) { return QString(); }, [](auto& r) { return r.seriesId; });
}

bool ContentItem::tvArchived() const {
    // Only channels have catch-up, so every other kind reports false.
    return read<bool>(record_, false, [](auto&) { return false; }, [](auto& r) { return r.tvArchived; }, [](auto&) { return false; });
}

bool ContentItem::liked() const {
    return read<bool>(record_, false, [](auto& r) { return r.liked; }, [](auto& r) { return r.liked; }, [](auto& r) { return r.liked; });
}

bool ContentItem::watched() const {
    return read<bool>(record_, false, [](auto& r) { return r.watched; }, [](auto& r) { return r.watched; }, [](auto& r) { return r.watched; });
}

double ContentItem::progress() const {
    return read<double>(record_, 0.0, [](auto& r) { return r.progress; }, [](auto&) { return 0.0; }, [](auto& r) { return r.progress; });
}

void ContentItem::setLiked(bool value) const {
    // The assignment's result is returned only to fit read's signature. Nothing is written for the
    // empty state or a null pointer.
    read<bool>(record_, false, [&](auto& r) { return r.liked = value; }, [&](auto& r) { return r.liked = value; },
               [&](auto& r) { return r.liked = value; });
}

void ContentItem::setWatched(bool value) const {
    read<bool>(record_, false, [&](auto& r) { return r.watched = value; }, [&](auto& r) { return r.watched = value; },
               [&](auto& r) { return r.watched = value; });
}

void ContentItem::setProgress(double value) const {
    // Channels keep no progress, so setting it on a channel does nothing.
    read<double>(record_, 0.0, [&](auto& r) { return r.progress = value; }, [](auto&) { return 0.0; },
                 [&](auto& r) { return r.progress = value; });
}
