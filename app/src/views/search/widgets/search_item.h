#pragma once

#include "models/enums.h"
#include "shared/widgets/record_delegate.h"

#include <QImage>

// A movie or series tile of the search screen's result rows, painted by the row (a horizontal
// RecordListView of ContentModel records): the poster over the full tile width, cover fit,
// with rounded corners (6 in the large layout, 4 otherwise), 100 less than the section's
// height (its heading takes 40 of it, the title band under the poster the rest); under
// it the title in bold white, one line cut with "…", running as a marquee while the tile is
// selected; the rating badge near the poster's top left; a 2-px border around the tile, white
// while selected. While the poster loads the default picture stands in, when it fails the
// error picture. The poster carries the tag "content-" and the item id (see posterBox()).
class SearchItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kBorder = 2;
    static constexpr int kTextBand = 60;  // under the poster: the title
    static constexpr int kBadgeLeftMargin = 5;
    static constexpr int kTitleSize = 17;

    explicit SearchItem(QObject* parent = nullptr);

    void setLargeLayout(bool large) { large_ = large; }
    bool isLargeLayout() const { return large_; }

    // The poster's box in a tile painted in `itemRect`.
    static QRectF posterBox(const QRectF& itemRect);
    static QRectF titleBox(const QRectF& itemRect);

    QSize pictureSize(const QRect& itemRect) const override;
    qreal pictureRadius() const override { return large_ ? 6 : 4; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    bool large_ = false;
};
