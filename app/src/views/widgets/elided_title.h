#pragma once

#include "shared/theme/app_fonts.h"

#include <QWidget>

// A title of at most `maxLines` lines, broken at word boundaries and cut with an ellipsis on the
// last line when it does not fit.
class ElidedTitle : public QWidget {
    Q_OBJECT
public:
    ElidedTitle(const TextStyle& style, int maxLines, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // The lines drawn at the current width.
    QStringList lines() const;
    // Takes only the height of the lines the text needs at the width it is given (a plot of
    // two lines under a six-line limit), instead of always `maxLines` lines.
    void setFitsLines(bool fits);

    bool hasHeightForWidth() const override { return fitsLines_; }
    int heightForWidth(int width) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle style_;
    int maxLines_;
    Qt::Alignment alignment_;
    QString text_;
    bool fitsLines_ = false;

    QStringList linesAt(int width) const;
    int oneLineWidth() const;
};
