#pragma once

#include "shared/widgets/record_view.h"

// The shared grid: tiles of one size in a fixed number of columns that share the view's
// width, scrolling vertically (the poster grid, the catch-up programme grid). A tile's height
// follows its width by the aspect ratio (width / height). Everything else: RecordView.
//
//   auto* grid = new RecordGridView(this);
//   grid->setColumns(large ? 6 : 5);
//   grid->setSpacing(large ? 10 : 0);
//   grid->setTileAspect(0.8);
//   grid->setDelegate(new PosterTile(grid));      // pictureSize() = the poster's box
//   grid->setModel(movies);                       // a RecordList<ContentModel>
//   connect(grid, &RecordView::rowHovered, this, &ContentScreen::selectContent);
//   connect(grid, &RecordView::rowClicked, this, &ContentScreen::onClickContent);
class RecordGridView : public RecordView {
    Q_OBJECT
public:
    explicit RecordGridView(QWidget* parent = nullptr);

    void setColumns(int columns);
    int columns() const { return columns_; }
    // Space between neighbouring tiles, across and down; none at the outer edges.
    void setSpacing(double pixels);
    double spacing() const { return spacing_; }
    void setTileAspect(double widthOverHeight);
    // The size every tile has at the view's current width.
    QSizeF tileSize() const;

protected:
    QRectF contentRect(int row) const override;
    int rowAtContent(const QPointF& point) const override;
    std::pair<int, int> rowsNear(const QRectF& area) const override;
    QSizeF contentSize() const override;
    Qt::Orientation scrollDirection() const override { return Qt::Vertical; }
    void resizeEvent(QResizeEvent* event) override;

private:
    int columns_ = 5;
    double spacing_ = 0;
    double aspect_ = 0.8;
};
