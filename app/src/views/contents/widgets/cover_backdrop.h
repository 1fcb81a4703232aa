#pragma once

#include <QString>
#include <QWidget>

class NetworkImage;

// The back of a detail page: the item's cover stretched over the whole page under a black
// veil of 87 %, so the page's texts stay readable over any picture. Without an address the
// page's own background shows through. Children of the backdrop are drawn over it.
class CoverBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr int kVeilAlpha = 222;  // black at 87 %

    explicit CoverBackdrop(QWidget* parent = nullptr);

    void setCover(const QString& url);
    QString cover() const;
    NetworkImage* picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    NetworkImage* picture_;
    QWidget* veil_;
};
