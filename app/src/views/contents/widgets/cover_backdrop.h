#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

// The back of a detail page: the item's cover stretched over the whole page under a black
// veil of 87 %, so the page's texts stay readable over any picture. Without an address, or
// while the picture is not in, the page's own background shows through. Children of the
// backdrop are drawn over it.
//
// The stretched and veiled picture is made once per size: the page repaints often (a poster
// flying in, a marquee), and scaling a poster to the whole window at every frame would cost
// most of each frame.
class CoverBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVeilAlpha = 222;  // black at 87 %

    explicit CoverBackdrop(QWidget* parent = nullptr);

    void setCover(const QString& url);
    QString cover() const { return url_; }
    // The picture arrived and is drawn.
    bool isCoverShown() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_;
    QImage picture_;
    QPixmap composed_;
    // Owns the request of the current address: deleted, the loader drops the answer.
    QPointer<QObject> request_;
};
