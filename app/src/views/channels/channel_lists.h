#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "shared/widgets/category_order.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// What the live TV screen shows, worked out from the content state without a window: the
// categories after the stored order, the category search and the hidden categories; the
// default category; the channels of that category after the channel search and the sort.
//
//   ChannelLists lists;
//   ChannelLists::Input in;          // the state's lists, search texts and live selection, plus
//   ...                              // the stored order, hidden ids, watched ids and sort
//   const ChannelLists::Result shown = lists.compute(in);
//   channelModel->setRecords(in.channels, shown.channelRows);
//
// The channels are never copied: the result names them by their position in the catalogue.
// Lower-cased titles, the by-category index and the sorted orders are made once per catalogue
// (the same records in the same order) and kept, so switching categories or typing a search
// costs a pass over the category's positions, not a sort of the catalogue.
class ChannelLists {
public:
    enum class Sort { byDefault, az, za };
    // The stored "sort-channel-type": "a-z", "z-a", anything else (empty too) the catalogue's order.
    static Sort sortOf(const QString& stored);

    struct Input {
        QList<CategoryModelPtr> categories;  // the content state's live categories
        QList<ChannelModelPtr> channels;     // every live channel
        QString categorySearch;              // secondSearchTitle
        QString channelSearch;               // searchTitle
        int selectedCategoryIndex = -1;      // selectedChannelCategoryIndex
        // The category the user opened on this screen: selected wherever it stands in the
        // list shown (the order, a search and the hidden categories move it), the default
        // while it is not shown. Without one, `selectedCategoryIndex` names the position, as
        // long as that row would not ask the PIN: a position another screen or an earlier list
        // left in the content state is no choice of the user's in this list.
        CategoryModelPtr chosenCategory;
        int selectedChannelIndex = -1;
        QStringList storedOrder;             // "category-order-channel" as a list
        QStringList lockedIds;               // hidden live categories
        QStringList watchedIds;              // watched channels, newest first
        Sort sort = Sort::byDefault;
    };

    struct Result {
        QList<CategoryModelPtr> categories;  // as shown
        // Ids of all live categories in the order shown when nothing is hidden.
        QStringList categoryOrder;
        // Position in `categories` of the selected one (the default when none was chosen);
        // -1 when there are no categories, or when every one shown would ask the PIN and none
        // was chosen.
        int selectedCategoryIndex = -1;
        CategoryModelPtr currentCategory;  // null when none is selected
        QList<int> channelRows;            // positions in Input::channels, in the order shown
        int selectedChannelIndex = -1;     // the state's, unchanged
    };

    Result compute(const Input& input);

    // Where these lists show the channel of `channelId` (the first channel with that id) in
    // its own category: that category's position among the categories shown and the channel's
    // row in it, after the stored order, the hidden categories, both searches and the sort.
    // Nothing when no channel has the id, its category is not shown (hidden, not loaded, or
    // left out by the category search) or the channel search leaves it out. How another screen
    // hands the live screen a channel: positions in the raw catalogue name the wrong channel
    // once categories are reordered, hidden or sorted.
    struct Place {
        int categoryIndex = -1;
        int channelIndex = -1;
        bool operator==(const Place&) const = default;
    };
    std::optional<Place> locate(const Input& input, const QString& channelId);

    // The channel a first showing selects: the named position when the shown list has it,
    // else the first row; -1 for an empty list.
    static int firstLoadChannel(int selected, int count);

    // Where a choice the screen makes by itself lands (a first channel, a default category):
    // at `preferred` when a tap on that row would not ask the parental PIN (`asks`), else at
    // the first row that would not; -1 when every row would, or there is none. The rows that
    // ask open only by the user's own tap and PIN.
    static int firstWithoutPin(int preferred, int count, const std::function<bool(int row)>& asks);

    // Where previous (false) or next (true) goes from `position` in a list of `count` rows;
    // nothing at the ends (no wrap-around). A position outside the list (-1: none) makes next
    // go to the first row and previous do nothing.
    static std::optional<int> step(int position, int count, bool next);
    // The same step passing over the rows for which `asks` holds (those a tap would ask the
    // parental PIN for): the nearest row that way that would not ask; nothing when every row
    // that way would.
    static std::optional<int> step(int position, int count, bool next, const std::function<bool(int row)>& asks);

    // The position of `category` in `categories`, by identity, then by id; -1 when absent.
    static int positionOf(const QList<CategoryModelPtr>& categories, const CategoryModel* category);
    // The row of `channel` in the shown rows, by identity, then by id; -1 when absent.
    static int rowOf(const QList<ChannelModelPtr>& channels, const QList<int>& rows, const ChannelModel* channel);

    // Whether `a` and `b` hold the same records in the same order (identity, not value).
    template <typename Ptr>
    static bool sameRecords(const QList<Ptr>& a, const QList<Ptr>& b) {
        if (a.size() != b.size()) return false;
        if (a.constData() == b.constData()) return true;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].get() != b[i].get()) return false;
        return true;
    }

    const CategoryOrder& order() const { return order_; }
    CategoryOrder& order() { return order_; }

private:
    // What one catalogue of channels is looked up by; rebuilt when the records change.
    struct Index {
        QList<ChannelModelPtr> records;
        QStringList folded;                    // lower-cased titles
        QHash<QString, QVector<int>> byCategory;
        QHash<QString, int> firstById;
        QVector<int> az;  // positions by lower-cased title, ascending; ties in catalogue order
        QVector<int> za;  // descending; ties in catalogue order
    };
    const Index& indexFor(const QList<ChannelModelPtr>& channels);
    const QVector<int>& sorted(Sort sort);

    CategoryOrder order_{ContentsType::channel};
    Index index_;
    bool indexed_ = false;
};
