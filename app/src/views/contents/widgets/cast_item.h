#pragma once

#include "shared/widgets/record_delegate.h"

#include <QImage>

// A tile of the movie page's cast row, painted by the row (a RecordListView of CastModel
// records): in a box three quarters as wide as high with 5 of space left and right, the
// member's picture cut to a circle (a 2-px white ring while selected, a faint shadow), and
// under it, 10 apart, the name centred on at most two lines in the lowest fifth of the tile.
// A member without a picture shows the default user picture.
class CastItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr double kAspect = 0.75;  // width / height
    static constexpr int kSideSpace = 5;
    static constexpr int kNameGap = 10;
    static constexpr int kRing = 2;

    explicit CastItem(QObject* parent = nullptr);

    // The large layout writes the names at 15 px, the normal one at 13 px.
    void setLarge(bool large) { large_ = large; }
    bool isLarge() const { return large_; }

    // Width of a tile in a row `height` high.
    static int tileWidth(int height) { return qRound(height * kAspect); }
    // The circle of the picture and the box of the name in a tile painted in `itemRect`.
    static QRectF circleBox(const QRect& itemRect);
    static QRectF nameBox(const QRect& itemRect);
    // The name as the tile writes it: at most two lines, the second cut with "…".
    QStringList nameLines(const QString& name, double width) const;

    QSize pictureSize(const QRect& itemRect) const override;
    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    const QImage& placeholder(int diameter) const;

    bool large_ = false;
    mutable QImage placeholder_;
};
