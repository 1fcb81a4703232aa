#pragma once

#include "platform/ui/page_handle.h"
#include "shared/theme/app_colors.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// A modal sheet that slides up from the bottom of the window over a dimming barrier: the
// players' episode strip. It is a dialog of the navigator, so the keys pressed in it stay in
// it and the screen beneath sees none. A press outside the sheet or Escape (when the focused
// control lets it through) slides it down and closes it, when it is dismissible.
//
// The sheet is as wide as the window, or `maxWidth` at most, centred; as high as its
// content's size hint (its height for that width when it has one), never above the window.
//
//   PageHandle sheet = BottomSheet::open(this, new PlayerEpisodList(...));
//   sheet.onClosed(this, [this] { ... });
//
// Close it with dismiss() (slides down first) or through the handle (at once).
class BottomSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int maxWidth = 0;  // 0: the window's width
        QColor barrierColor = QColor(0, 0, 0, 138);  // black at 54 %
        // The sheet's own surface behind the content; transparent lets the content paint it.
        QColor color = QColor::fromRgba(AppColors::surface);
        int topRadius = 12;
        bool dismissible = true;
        int animationMs = 250;  // 0: at once
    };

    // Opens `content` in a sheet on the navigator of `context`; the sheet takes it.
    static PageHandle open(QWidget* context, QWidget* content, const Options& options);
    static PageHandle open(QWidget* context, QWidget* content) { return open(context, content, Options()); }
    // The sheet that holds `widget`, or null.
    static BottomSheet* of(const QWidget* widget);

    QWidget* content() const { return content_; }
    // Where the sheet stands now, and where it stands fully up (in the window).
    QRect sheetGeometry() const;
    QRect openSheetGeometry() const;
    bool isRaised() const { return progress_ >= 1.0; }

public slots:
    // Slides the sheet down, then closes it.
    void dismiss();

signals:
    void raisedUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    BottomSheet(QWidget* content, const Options& options);
    void relayout();

    Options options_;
    QWidget* content_;
    QVariantAnimation animation_;
    double progress_ = 0;
    bool started_ = false;
    bool dismissing_ = false;
};
