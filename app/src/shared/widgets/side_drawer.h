#pragma once

#include "shared/theme/app_colors.h"

#include <QColor>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// A panel that slides in over its host from the host's right (or left) edge, above a dimming
// scrim over the rest of the host: the players' settings drawer. A press on the scrim closes
// it; a press on the panel does not.
//
// The drawer is a child of the host and covers it while open (hidden otherwise), so the keys
// pressed in it still reach the host's key listener: a host that wants Escape to close the
// drawer calls close() from there. Opening moves the focus into the panel; closing gives it
// back to where it was when the focus is still inside the drawer.
//
// The content is laid out inside the panel and becomes the drawer's child.
class SideDrawer : public QWidget {
    Q_OBJECT
public:
    struct Params {
        Qt::Edge edge = Qt::RightEdge;  // RightEdge or LeftEdge
        int panelWidth = 300;
        // 0: the host's height; otherwise this height, centred, and never above the host's.
        int panelHeight = 0;
        QColor panelColor = QColor::fromRgba(AppColors::surface);
        QColor scrimColor = QColor(0, 0, 0, 138);  // black at 54 %
        int cornerRadius = 16;                     // of the two corners that face the host
        int animationMs = 220;                     // 0: open and close at once
    };

    SideDrawer(QWidget* host, Params params);
    SideDrawer(QWidget* host) : SideDrawer(host, Params()) {}

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QWidget* panel() const { return panel_; }

    // Open: on its way in or fully in. close() while opening turns it back.
    bool isOpen() const { return open_; }
    // How far the panel is in: 0 closed, 1 open.
    double progress() const { return progress_; }
    // Where the panel stands now, and where it stands when fully open (host coordinates).
    QRect panelGeometry() const;
    QRect openPanelGeometry() const;

public slots:
    void open();
    void close();
    void toggle() { open_ ? close() : open(); }

signals:
    // Once it is fully in, and once it is fully out again.
    void opened();
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void animateTo(double target);
    void relayout();

    Params params_;
    QPointer<QWidget> host_;
    QWidget* panel_;
    QPointer<QWidget> content_;
    QPointer<QWidget> savedFocus_;
    QVariantAnimation animation_;
    double progress_ = 0;
    bool open_ = false;
};
