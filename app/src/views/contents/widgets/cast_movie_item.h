#pragma once

#include "shared/widgets/record_delegate.h"

#include <QHash>
#include <QImage>

// A tile of the cast movies page's row, painted by the row (a horizontal RecordListView of
// CastMovieModel records): the movie's poster, cover fit, corners of 6, in a 2-px frame that
// is white while selected and dark otherwise, with a faint white shadow; 5 of margin inside
// the frame except on the selected tile (whose poster is drawn larger); over the poster's
// bottom edge a dark band with the title centred on at most two lines. The tile stands 10
// (large layout) or 7 in from its sides and 5 from its top and bottom.
class CastMovieItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kFrame = 2;
    static constexpr int kRadius = 6;

    explicit CastMovieItem(QObject* parent = nullptr);

    void setLarge(bool large) { large_ = large; }
    bool isLarge() const { return large_; }

    QRectF frameBox(const QRectF& itemRect) const;
    QRectF posterBox(const QRectF& itemRect, bool selected) const;
    // The dark band over the poster's bottom edge, and the title's lines in it.
    QRectF bandBox(const QRectF& itemRect, bool selected) const;
    QStringList titleLines(const QString& title, double width) const;

    QSize pictureSize(const QRect& itemRect) const override;
    qreal pictureRadius() const override { return kRadius - kFrame; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    QFont titleFont(const QString& title) const;
    const QImage& placeholder(QSize size, qreal ratio) const;

    bool large_ = false;
    mutable QHash<QString, QImage> placeholders_;
};
