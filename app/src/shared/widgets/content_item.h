#pragma once

#include "models/content_model.h"
#include "models/enums.h"
#include "shared/widgets/record_delegate.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

// The poster tile of the movie and series grids, painted by this delegate on the shared grid
// (RecordGridView over a RecordList<ContentModel>), never one widget per tile:
//
//   auto* tiles = new ContentItem(ContentsType::movie, grid);
//   tiles->setLargeLayout(UtilRepository::isFullScreen(this));
//   grid->setTileAspect(ContentItem::kAspect);
//   grid->setDelegate(tiles);
//   connect(grid, &RecordView::rowHovered, ...);   // the tile's "pointer entered"
//   connect(grid, &RecordView::rowClicked, ...);   // the tile's click
//
// The tile, from the outside in: 5 px of space; a 2-px frame, white on the grid's selected
// tile and transparent otherwise; 7 px of inner margin on a tile that is not selected (none on
// the selected one, whose poster is therefore drawn larger); the poster, cover fit with
// rounded corners (10 px in the large layout, 6 otherwise), the default picture standing in
// while it loads or when it fails. Over the poster: the rating badge near its top left
// (LikedWatchdWidget's row, left margin 10) and, for a movie with progress, the
// continue-watching bar along its bottom edge.
//
// The static geometry helpers let other tiles (search results, latest items) and the detail
// pages' transitions share the same boxes and the same bar.
class ContentItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr double kAspect = 0.8;  // width / height
    static constexpr int kSpace = 5;
    static constexpr int kFrame = 2;
    static constexpr int kInnerMargin = 7;
    static constexpr int kBarHeight = 5;
    static constexpr int kBadgeLeftMargin = 10;

    explicit ContentItem(ContentsType kind, QObject* parent = nullptr);

    void setKind(ContentsType kind) { kind_ = kind; }
    ContentsType kind() const { return kind_; }
    void setLargeLayout(bool large) { large_ = large; }
    bool isLargeLayout() const { return large_; }
    double posterRadius() const { return large_ ? 10 : 6; }

    // The frame's outer edge within a tile of `tile`.
    static QRectF frameBox(const QRectF& tile);
    // Where the poster is drawn.
    static QRectF posterBox(const QRectF& tile, bool selected);
    // Whether the tile shows the continue-watching bar: movies with progress above 0.
    static bool showsProgress(ContentsType kind, const ContentModel& item);
    // The whole bar (red and transparent parts) along the bottom of `poster`.
    static QRectF progressBar(const QRectF& poster);
    // Width of the bar's red part: the progress, clamped to 0..1, times the bar's width.
    static double progressWidth(double progress, double barWidth);
    // The tag the poster shares with the detail page it opens: "content-" and the item id.
    static QString transitionTag(const ContentModel& item);

    QSize pictureSize(const QRect& itemRect) const override;
    qreal pictureRadius() const override { return posterRadius(); }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

    // `image` with its corners rounded to `radius` (logical pixels), transparent outside.
    static QImage withRoundedCorners(const QImage& image, double radius);

private:
    const QImage& placeholder(QSize size, qreal ratio) const;

    ContentsType kind_;
    bool large_ = false;
    mutable QHash<QString, QImage> placeholders_;
};
