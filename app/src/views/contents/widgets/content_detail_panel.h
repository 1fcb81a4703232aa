#pragma once

#include "shared/theme/app_fonts.h"
#include "views/contents/content_detail_texts.h"

#include <QRectF>
#include <QStringList>
#include <QWidget>

// The details of the catalogue's selected item above its poster grid, 210 high: a first line
// with the year, the running time, the number of languages, the codec and the rating (each
// only when it has a text), then the plot cut with "…" after 3 lines (4 in the large layout),
// then the genre.
class ContentDetailPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 210;
    static constexpr int kGap = 7;

    // Sizes of the panel, normal and in the large layout; the defaults are the catalogue's.
    struct Look {
        int height = kHeight;
        int largeHeight = kHeight;
        int plotLines = 3;
        int largePlotLines = 4;
        double plotSize = 18;
        double largePlotSize = 18;
    };

    explicit ContentDetailPanel(QWidget* parent = nullptr);
    explicit ContentDetailPanel(const Look& look, QWidget* parent = nullptr);

    void setTexts(const ContentDetailTexts& texts);
    const ContentDetailTexts& texts() const { return texts_; }
    void setLargeLayout(bool large);
    int plotLines() const { return large_ ? look_.largePlotLines : look_.plotLines; }

    // What the first line shows, in order ("2023", ".", "1hr 45min", ".", "1 Language", "h264",
    // "7.8"); pictures are not listed.
    QStringList firstLine() const;
    // The plot as drawn, one text per line (the last one ends in "…" when the plot was cut).
    QStringList plotAsShown() const;

    QSize sizeHint() const override { return QSize(600, large_ ? look_.largeHeight : look_.height); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList layoutPlot(double width, double* lineHeight = nullptr) const;

    TextStyle plotStyle() const;

    Look look_;
    ContentDetailTexts texts_;
    bool large_ = false;
};
