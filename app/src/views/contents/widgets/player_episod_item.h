#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

class QAbstractItemView;

// One tile of the episode strip, painted: the episode's picture in a border that marks the
// tile (accent while the pointer is over it, white when marked, faint white otherwise) and
// its title under it, within the tile: a title wider than the tile ends in "…", and scrolls
// endlessly inside the tile while the tile is marked or under the pointer. Pictures are asked
// for only when a tile is painted, so only tiles on screen load theirs.
class PlayerEpisodItem : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.2;  // width / height
    static constexpr int kRightSpace = 10;
    static constexpr int kTitleGap = 10;
    static constexpr int kBorder = 2;
    static constexpr double kRadius = 8;
    static constexpr QRgb kHoverColor = 0xE2DF095B;
    static constexpr QRgb kIdleColor = 0x3DFFFFFF;  // white at 24 %
    static constexpr double kTitleVelocity = 50.0;  // px per second
    static constexpr int kTitleGapAfter = 40;

    explicit PlayerEpisodItem(QAbstractItemView* view);

    // The tiles are as high as the list and 1.2 times as wide.
    void setTileHeight(int height) { tileHeight_ = height; }
    int tileHeight() const { return tileHeight_; }
    int tileWidth() const { return int(tileHeight_ * kAspect); }
    // The box of the picture and of the title inside a tile's rectangle.
    QRect pictureRect(const QRect& tile) const;
    QRect titleRect(const QRect& tile) const;

    // Whether a title is wider than its box: it is elided, or scrolls on a marked or hovered
    // tile (the view's timer runs only then).
    bool titleScrolls(const QString& title) const;
    QFont titleFont() const;
    QFont titleFont(const QString& title) const;
    // The title as a still tile of `tile`'s rectangle shows it.
    QString shownTitle(const QString& title, const QRect& tile) const;
    double titleOffset(const QString& title) const;
    // A newly marked or hovered tile's title scrolls from its start.
    void restartTitles() { clock_.restart(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QImage picture(const QString& url) const;

    QPointer<QAbstractItemView> view_;
    int tileHeight_ = 200;
    QElapsedTimer clock_;
    mutable QSet<QString> requested_;
};
