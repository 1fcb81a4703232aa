#pragma once

#include "views/reply/widgets/reply_program_item.h"

#include <QWidget>

// The catch-up screen's block about the highlighted programme: its title in large type on one
// line, fading out towards the right edge; a row of the start (green), "-", the end (red), the
// timer picture and the duration; and up to three lines of the description, cut with an
// ellipsis, in a box 100 high.
class ReplyProgramDetail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleSize = 45;
    static constexpr int kRowSize = 18;
    static constexpr int kRowGap = 7;
    static constexpr int kTimerHeight = 20;
    static constexpr int kDescriptionHeight = 100;
    static constexpr int kDescriptionLines = 3;
    static constexpr QRgb kStartColor = 0xFF4CAF50;
    static constexpr QRgb kEndColor = 0xFFF44336;

    explicit ReplyProgramDetail(QWidget* parent = nullptr);

    void setTexts(const ReplyProgramItem::Texts& texts);
    const ReplyProgramItem::Texts& texts() const { return texts_; }
    // The description as drawn: at most three lines, the last one cut with "…" when more follows.
    QStringList descriptionLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int titleHeight() const;
    int rowHeight() const;
    void layOutDescription();

    ReplyProgramItem::Texts texts_;
    QStringList lines_;
};
