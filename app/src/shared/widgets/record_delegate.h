#pragma once

#include "platform/ui/image_fit.h"

#include <QAbstractItemDelegate>
#include <QHash>
#include <QImage>
#include <QModelIndex>
#include <QRect>

class QPainter;
class RecordView;

// The picture of a row as the view has it at paint time.
struct RecordPicture {
    enum class State {
        none,     // the row has no picture address (or its delegate asks for no picture)
        loading,  // on its way: draw the placeholder
        loaded,   // `image` holds it
        failed,   // cannot be loaded: draw the error picture (or the placeholder)
    };
    State state = State::none;
    // Already fitted to the size the delegate's pictureSize() asked for, at the screen's pixel
    // ratio: draw it at the picture box's top left without scaling.
    QImage image;
};

// One row or tile to paint, with everything a row's look depends on.
struct RecordItem {
    QModelIndex index;
    int row = -1;
    QRect rect;                // the row's box in the painter's coordinates
    bool selected = false;     // the owner's selected row (setSelectedRow)
    bool highlighted = false;  // the owner's highlighted row (setHighlightedRow): drawn as if hovered
    bool hovered = false;      // the pointer is over it
    bool focused = false;      // the view has the keyboard focus on this row
    RecordPicture picture;
    const RecordView* view = nullptr;  // null when painted outside a RecordView
};

// Base of the painting delegates of the shared list and grid: one subclass per kind of row
// (channel row, category row, poster tile, ...), drawing a row from its record alone. Rows are
// never widgets; a delegate keeps no state per row.
//
// A subclass implements paintItem() and, when its rows show a network picture, pictureSize():
// the view then asks for the pictures of the rows on screen only and hands each row its
// picture ready to draw (RecordItem::picture). The record itself comes from the model:
//
//   void ChannelRow::paintItem(QPainter& p, const RecordItem& item) const {
//       const ChannelModelPtr channel = RecordList<ChannelModel>::recordAt(item.index);
//       ...
//       drawPicture(p, logoBox, item.picture, placeholderLogo_);
//       drawMarquee(p, item, titleBox, channel->title, item.selected || item.hovered);
//   }
//
// Painting runs once per frame for every row on screen: no layout, no allocation of pictures,
// no catalogue look-ups there (the state's precomputed counts and sort keys are read instead).
class RecordDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    virtual void paintItem(QPainter& painter, const RecordItem& item) const = 0;

    // The size in logical pixels of the network picture a row of `itemRect` draws; an empty
    // size (the default) means its rows draw none.
    virtual QSize pictureSize(const QRect& itemRect) const;
    // How a loaded picture is fitted to pictureSize(): cover (the default) crops it to fill.
    virtual ImageFit pictureFit() const { return ImageFit::cover; }
    // Corner radius the picture gets (in logical pixels; 0, the default, keeps it square).
    virtual qreal pictureRadius() const { return 0; }

    // `source` fitted to `size` by `fit` at `pixelRatio`, cropped to the size (cover) or
    // transparent around it (contain), its corners rounded by `radius`; what the view hands
    // the rows as their picture, made once when the row comes on screen.
    static QImage fitPicture(const QImage& source, QSize size, ImageFit fit, qreal pixelRatio, qreal radius = 0);

    // Helpers for paintItem().
    // One line of `text` in the painter's font and pen inside `box`. While `scrolling` and the
    // text is wider than the box it runs as an endless marquee (50 px per second, the
    // marquee of the shared controls); otherwise it stands by `alignment`, ending in "…" when
    // it does not fit.
    static void drawMarquee(QPainter& painter, const RecordItem& item, const QRectF& box, const QString& text, bool scrolling,
                            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // The row's picture in `box` (unscaled when the box has the size pictureSize() gave);
    // `placeholder` (may be null) stands in while it loads or when the row has none, `error`
    // when it failed (the placeholder when `error` is null). Placeholders are drawn as given:
    // prepare them once, at the box's size and with the rows' corners.
    static void drawPicture(QPainter& painter, const QRectF& box, const RecordPicture& picture, const QImage& placeholder,
                            const QImage& error = QImage());
    // One of our own pictures (a placeholder or an error picture) as the rows' network
    // pictures are drawn: fitted to `size` by pictureFit(), corners rounded by pictureRadius(),
    // at `pixelRatio`. Made once per name and size; a handful are kept.
    const QImage& assetPicture(const QString& name, QSize size, qreal pixelRatio) const;

    // Items painted by other views (a plain QListView) get their flags from `option`.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static constexpr double kMarqueeVelocity = 50.0;  // px per second
    static constexpr int kMarqueeGap = 40;            // px between the end of the text and its next pass

private:
    mutable QHash<QString, QImage> assetPictures_;
};
