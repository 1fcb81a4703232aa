#pragma once

#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"

#include <QScrollArea>
#include <QStringList>
#include <QVariantAnimation>

#include <functional>

// A row of text tabs that scrolls sideways when it is wider than its room, starting at the
// left (a series' seasons, the catch-up days). The selected tab's label is white with an
// underline of `indicatorThickness` in `indicatorColor` under the whole tab, the others grey;
// the underline slides to a newly selected tab and the row scrolls to show it. Optionally a
// faint divider runs under the whole row.
//
// A tap on a tab (press and release on it, without dragging the row) selects it and runs
// `onTap` with its position; a tap on the selected tab runs it again. The row can be dragged
// and scrolled with the wheel. The strip takes no keyboard focus.
class TabStrip : public QScrollArea {
    Q_OBJECT
public:
    struct Params {
        QStringList labels;
        int currentIndex = 0;  // -1: none
        int tabPadding = 16;   // space on each side of a label
        int height = 46;
        TextStyle labelStyle = AppFonts::textDarkTheme().titleMedium;
        QColor selectedColor = Qt::white;
        QColor idleColor = QColor(0x9E, 0x9E, 0x9E);
        QColor indicatorColor = QColor::fromRgba(AppColors::accent);
        int indicatorThickness = 3;
        bool divider = false;
        std::function<void(int index)> onTap;
    };

    explicit TabStrip(Params params, QWidget* parent = nullptr);

    // New labels (another language, another series); the selection stays when still in range.
    void setLabels(const QStringList& labels);
    QStringList labels() const { return params_.labels; }
    int count() const { return params_.labels.size(); }
    // Selects a tab from the program (no onTap).
    void setCurrentIndex(int index);
    int currentIndex() const { return params_.currentIndex; }

    // In the row's coordinates (the row scrolls inside the strip): a tab's box, and where the
    // underline is drawn now (it slides) and will stand.
    QRect tabRect(int index) const;
    QRectF indicatorRect() const;
    QRect targetIndicatorRect() const;
    // The tab at a point of the strip's own area; -1.
    int tabAt(const QPoint& point) const;
    QWidget* row() const { return widget(); }
    int scrollOffset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    friend class TabRow;
    void relayout();
    void scrollToCurrent();
    void paintRow(QPainter& painter);
    void pressed(const QPoint& rowPoint);
    void released(const QPoint& rowPoint);
    void hovered(int index);

    Params params_;
    QList<int> lefts_;  // each tab's left edge in the row, and the row's width last
    QVariantAnimation slide_;
    QRectF indicator_;
    int hovered_ = -1;
    int pressedTab_ = -1;
    QPoint pressPoint_;
    int pressScroll_ = 0;
};
