#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>

// One line of text that scrolls endlessly (50 px per second by default) while it is wider
// than its box and scrolling is on; otherwise it stands still, aligned, ending in "…" when it
// does not fit.
// The animation timer runs only while the text actually scrolls and the widget is visible.
class MarqueeText : public QWidget {
    Q_OBJECT
public:
    static constexpr double kDefaultVelocity = 50.0;  // px per second

    explicit MarqueeText(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    // Where the text stands while it does not scroll.
    void setAlignment(Qt::Alignment alignment);
    void setScrollingEnabled(bool enabled);
    bool scrollingEnabled() const { return enabled_; }
    void setVelocity(double pixelsPerSecond);
    // Space between the end of the text and its next pass.
    void setGap(int gap);

    // The widget's font as it draws the text (no letter spacing in a joined script).
    QFont textFont() const;
    // Scrolling now: enabled, visible, and the text is wider than the box.
    bool isScrolling() const;
    int textWidth() const;
    double offset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QString text_;
    QColor color_ = Qt::white;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool enabled_ = true;
    double velocity_ = kDefaultVelocity;
    int gap_ = 40;
    QTimer tick_;
    QElapsedTimer clock_;
};
