#pragma once

#include <QString>
#include <QWidget>

class QPainter;

// The rating badge over a tile: when showRating is set, a blue 30 x 20 badge at
// (leftMargin, 8) with the rating to one decimal; otherwise nothing.
class LikedWatchdWidget : public QWidget {
    Q_OBJECT
public:
    LikedWatchdWidget(bool isLiked, const QString& ratingText, int leftMargin, bool showRating, QWidget* parent = nullptr);

    // The rating as shown: the text read as a decimal number, one decimal; "0.0" for text
    // that is no number or none from 0 to 10 (RatingText).
    static QString ratingLabel(const QString& ratingText);
    QString shownText() const { return showRating_ ? ratingLabel(ratingText_) : QString(); }
    QRect badge() const;
    // The badge row as the widget draws it, with its top left at `origin`: how painted rows
    // (the poster tiles) show it without a widget per tile.
    static void paintRow(QPainter& painter, const QPointF& origin, const QString& ratingText, int leftMargin, bool showRating);
    static QRectF badgeAt(const QPointF& origin, int leftMargin) { return QRectF(origin + QPointF(leftMargin, 8), QSizeF(30, 20)); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isLiked_;
    QString ratingText_;
    int leftMargin_;
    bool showRating_;
};
