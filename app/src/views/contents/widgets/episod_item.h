#pragma once

#include "shared/widgets/record_delegate.h"

#include <QImage>

// A tile of the series page's episode grid, painted by the grid (a RecordGridView of
// EpisodModel records), from top to bottom: the episode's picture with rounded corners in a
// 2-px frame (white while selected or hovered, faint otherwise) and the red progress bar over
// its bottom-left corner; the label chip ("S1 E3"), a "." and the minutes; the title on one
// line; the overview on at most two. While the episode's picture loads or when it has none,
// the series' picture stands in.
class EpisodItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.2;  // width / height
    static constexpr int kFrame = 2;
    static constexpr double kRadius = 8;
    static constexpr int kProgressHeight = 5;
    static constexpr int kTextGap = 10;
    static constexpr double kSeriesPictureWidth = 250;

    explicit EpisodItem(QObject* parent = nullptr);

    // The labels count from the selected season: "S<season + 1> E<row + 1>".
    void setSeasonIndex(int seasonIndex) { seasonIndex_ = seasonIndex; }
    int seasonIndex() const { return seasonIndex_; }
    // The series' picture, standing in for episode pictures (null: none).
    void setSeriesPicture(const QImage& picture) { seriesPicture_ = picture; }

    // Geometry of a tile painted in `itemRect`.
    static QRectF pictureBox(const QRect& itemRect);
    static QRectF progressBar(const QRect& itemRect, double progress);
    static double textBlockHeight();

    QSize pictureSize(const QRect& itemRect) const override;
    qreal pictureRadius() const override { return kRadius - kFrame; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;

private:
    int seasonIndex_ = 0;
    QImage seriesPicture_;
};
