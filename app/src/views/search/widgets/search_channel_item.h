#pragma once

#include "shared/widgets/record_delegate.h"

#include <QImage>

// A channel tile of the search screen's live row, painted by the row (a horizontal
// RecordListView of ChannelModel records): on a diagonal two-colour gradient with corners of
// 8, the channel's logo contained in the space above the title, and the title as on the movie
// tiles (bold white, one line cut with "…", a marquee while selected); a 2-px border, white
// while selected. While the logo loads the default picture stands in on a clear ground; a
// logo that fails shows the error picture, contained too.
class SearchChannelItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kBorder = 2;
    static constexpr int kRadius = 8;
    static constexpr int kTitleHeight = 40;
    static constexpr int kLogoInset = 14;

    explicit SearchChannelItem(QObject* parent = nullptr);

    static QRectF logoBox(const QRectF& itemRect);
    static QRectF titleBox(const QRectF& itemRect);

    QSize pictureSize(const QRect& itemRect) const override;
    ImageFit pictureFit() const override { return ImageFit::contain; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

};
