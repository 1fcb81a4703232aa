#pragma once

#include "shared/widgets/record_delegate.h"

#include <QImage>

// A tile of the latest items' rows, painted by the row (a horizontal RecordListView of
// ContentModel records): the poster, cover fit, in a box three quarters as wide as high with
// corners of 6 on a dark translucent ground, framed by 2 px, white while selected, faint
// white otherwise. The box stands 10 in from the tile's top and bottom and 15 from its sides,
// the selected one only 5 and 10, so the selected poster is drawn larger. While the poster
// loads the default picture stands in, when it fails the error picture.
class LatestContentItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr double kAspect = 0.75;  // width / height of the box
    static constexpr int kFrame = 2;
    static constexpr int kRadius = 6;

    explicit LatestContentItem(QObject* parent = nullptr);

    // Width of a tile in a row `height` high.
    static int tileWidth(int height);
    static QRectF box(const QRectF& itemRect, bool selected);
    // The poster inside the frame.
    static QRectF posterBox(const QRectF& itemRect, bool selected);

    QSize pictureSize(const QRect& itemRect) const override;
    qreal pictureRadius() const override { return kRadius - kFrame; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

};
