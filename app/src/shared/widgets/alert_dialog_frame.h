#pragma once

#include "shared/theme/app_fonts.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

class StyledLabel;

// The framed dialog box: `width` x `height` under a 10-px top margin, filled with `bgColor`
// inside a 1.5-px frame with 8-px corners; the title (selectable, centred) over the content,
// which fills the rest inside `contentPadding`.
class AlertDialogFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopMargin = 10;

    AlertDialogFrame(QWidget* content, const QString& title, int height, int width, const QColor& bgColor,
                     const QMargins& contentPadding, const TextStyle& titleStyle, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    StyledLabel* titleLabel() const { return title_; }
    // The painted box, in this widget's coordinates.
    QRect box() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    StyledLabel* title_;
    QColor bgColor_;
};
