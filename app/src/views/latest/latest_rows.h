#pragma once

#include "blocs/content/content_sort_keys.h"
#include "models/content_model.h"

#include <QList>

// The tiles of a row of the latest items: the first `limit` (40) movies or series in the
// chosen sort order, as positions in the catalogue's list.
//
// Only the first 40 are wanted, so the whole catalogue is never sorted for them: when the
// content state's sort keys were made for the list, its order is already worked out (once per
// published catalogue, off the UI thread) and the first 40 positions are taken; otherwise a
// partial sort over the parsed keys picks them (n log 40 instead of n log n). Either way the
// result is what a full stable sort would start with: ties keep the catalogue's order.
class LatestRows {
public:
    static constexpr int kLimit = 40;

    static QList<int> first(const QList<ContentModelPtr>& items, const ContentSortKeys& keys, ContentOrder order,
                            int limit = kLimit);
};
