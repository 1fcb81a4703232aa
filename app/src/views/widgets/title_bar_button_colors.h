#pragma once

#include <QColor>

// The fills and icon colours of one kind of title-bar button.
struct TitleBarButtonColors {
    QColor iconNormal = Qt::white;
    QColor iconMouseOver = Qt::white;
    QColor iconMouseDown = Qt::white;
    QColor normal = Qt::transparent;
    QColor mouseOver;
    QColor mouseDown;

    // Minimise and maximise: blue under the pointer, the blue accent while pressed.
    static const TitleBarButtonColors& buttonColors();
    // Close: red under the pointer, the red accent while pressed.
    static const TitleBarButtonColors& closeButtonColors();
};
