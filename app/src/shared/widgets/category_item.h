#pragma once

#include "blocs/content/category_counts.h"
#include "models/category_model.h"
#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "shared/widgets/record_delegate.h"

#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// How a category row looks and what a tap on it does: the category's label, how many items it
// holds, the accent bar of the selected row and the frame of the hovered or focused one; a
// category whose title looks adult opens only after the parental PIN. The rows are painted
// by this delegate inside a CategoryList, never one widget per category.
//
// The number comes from the content state's counts (CatalogueCounts), read when the row is
// painted: the owning list repaints when the state changes (CategoryList::refresh).
class CategoryItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kRowExtent = kRowHeight + 6;  // with the 3-px margins above and below

    // Where rows read the counts of the loaded catalogues; the application root installs the
    // content state's. Without one, every count is 0.
    static void setCountSource(std::function<CatalogueCounts()> source);
    static CatalogueCounts currentCounts();

    // `kind` is the kind of items counted; with `isReply` (catch-up lists) only channels with
    // catch-up count.
    explicit CategoryItem(ContentsType kind, bool isReply = false, QObject* parent = nullptr);

    // The label of a category: the localized name of the fixed ones, else its title.
    static QString labelOf(const CategoryModel& category);
    // The number a row of `category` shows now.
    QString countText(const CategoryModel& category) const;

    // Opens the category: `onSelect` at once, or after the right PIN for an adult-looking title.
    // Returns the PIN prompt's handle when one opened.
    static PageHandle select(QWidget* context, const CategoryModel& category, std::function<void()> onSelect);
    // Whether opening `category` asks for the PIN (the rule of `select`).
    static bool asksPin(const CategoryModel& category);

    // Geometry of a row painted in `itemRect`: the framed box, and the accent bar (empty when
    // the row is not selected).
    static QRect rowBox(const QRect& itemRect) { return itemRect.adjusted(5, 3, -5, -3); }
    static QRect accentBar(const QRect& itemRect, bool selected);
    // The label runs as a marquee while the row is selected or the pointer is over it.
    static bool isMarqueeOn(const RecordItem& item) { return item.selected || item.hovered; }
    // The frame shows while the pointer is over the row or the owner highlights it.
    static bool isFramed(const RecordItem& item) { return item.hovered || item.highlighted; }

    ContentsType kind() const { return kind_; }
    // The catalogue screen shows movies and series in one list, one kind at a time.
    void setKind(ContentsType kind) { kind_ = kind; }
    bool isReply() const { return isReply_; }

    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    ContentsType kind_;
    bool isReply_;
};
