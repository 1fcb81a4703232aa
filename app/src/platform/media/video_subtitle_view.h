#pragma once

#include "shared/theme/app_fonts.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

// How a video view draws subtitle lines.
struct SubtitleViewConfiguration {
    bool visible = true;
    // Font, size and text colour; the size is meant for a 1920 x 1080 view and shrinks with
    // smaller views, so a preview's lines stay in proportion.
    TextStyle style = AppFonts::textDarkTheme().titleMedium.withSize(40);
    // Painted behind each line of text.
    QColor backgroundColor = QColor::fromRgba(0xDD000000);
    Qt::Alignment alignment = Qt::AlignHCenter;
    QMargins padding{16, 0, 16, 24};
};

// The subtitle line of the playing media, drawn at the bottom of the video view.
class VideoSubtitleView : public QWidget {
    Q_OBJECT
public:
    explicit VideoSubtitleView(QWidget* parent = nullptr);

    void setConfiguration(const SubtitleViewConfiguration& configuration);
    const SubtitleViewConfiguration& configuration() const { return configuration_; }
    void setText(const QString& text);
    QString text() const { return text_; }
    // Height at the bottom of the view that the lines keep clear of, over the padding: the
    // player's controls while they are shown.
    void setBottomInset(int pixels);
    int bottomInset() const { return bottomInset_; }

    // The font size used at this view size.
    double scaledFontSize() const;
    // Where each line's background goes, bottom line last (for tests and hit checks).
    QList<QRectF> lineRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Line {
        QString text;
        QRectF rect;
    };
    QList<Line> layoutLines() const;

    SubtitleViewConfiguration configuration_;
    QString text_;
    int bottomInset_ = 0;
};
