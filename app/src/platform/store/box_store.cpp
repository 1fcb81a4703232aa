/*
 * Keeps one owned Box per lower-cased name in this folder. open returns the existing box while it
 * is open, replaces a box that has lost its file, and otherwise opens a new one. close and
 * closeAll drop the Box objects.
 */
#include "platform/store/box_store.h"

BoxStore::BoxStore(QString folder) : folder_(std::move(folder)) {}

BoxStore::~BoxStore() { closeAll(); }

Box* BoxStore::open(const QString& name, QString* error) {
    // Lower-casing makes "Cache" and "cache" share one entry.
    const QString key = name.toLower();
    if (Box* box = find(key)) {
        if (box->isOpen()) return box;
        boxes_.erase(key);  // lost its file after a failed compaction: try afresh
    }
    std::unique_ptr<Box> box = Box::open(folder_, key, error);
    if (!box) return nullptr;
    Box* raw = box.get();
    boxes_[key] = std::move(box);
    return raw;
}

Box* BoxStore::find(const QString& name) const {
    auto it = boxes_.find(name.toLower());
    return it == boxes_.end() ? nullptr : it->second.get();
}

// Erasing the entry destroys the owned Box.
void BoxStore::close(const QString& name) { boxes_.erase(name.toLower()); }

void BoxStore::closeAll() { boxes_.clear(); }

void BoxStore::flushAll() {
    for (auto& [name, box] : boxes_) box->flush();
}
