// Moves a Qt window to one of the QV_ALIGN_* places of its screen's work area (the primary
// screen's while it has none yet). For the Qt sides only; the Windows host uses
// qv_aligned_origin with the monitor's work area directly.
#pragma once

#include "qv_window_alignment.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

inline void qv_align_widget(QWidget* widget, int alignment) {
    if (!widget) return;
    QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = widget->frameGeometry().size();
    int x = 0, y = 0;
    qv_aligned_origin(alignment, area.x(), area.y(), area.width(), area.height(), size.width(), size.height(), &x, &y);
    widget->move(x, y);
}
