#pragma once

// Reading screenshots of the real program (display tests): how much of an area is drawn, the
// accent colour of selected marks, the selected menu tile.

#include <QImage>
#include <QRect>

#include <cstdlib>

namespace qvtest {

// Share of pixels in `area` that are not (nearly) black.
inline double litShare(const QImage& shot, const QRect& area) {
    int lit = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            ++all;
            if (qGray(shot.pixel(x, y)) > 24) ++lit;
        }
    }
    return all ? double(lit) / all : 0;
}

// Pixels in the colour of the selected menu tile's border (0xDF095C), which the exit
// question's buttons are filled with too.
inline bool isAccent(QRgb p) { return std::abs(qRed(p) - 223) <= 12 && qGreen(p) <= 30 && std::abs(qBlue(p) - 92) <= 15; }

inline QRect accentBounds(const QImage& shot, const QRect& area, int* count = nullptr) {
    QRect bounds;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isAccent(shot.pixel(x, y))) continue;
            bounds |= QRect(x, y, 1, 1);
            ++n;
        }
    }
    if (count) *count = n;
    return bounds;
}

// The buttons of a question: filled with the accent, and the focused one (Yes, when the
// question opens) with the hover look's gradient from magenta to the accent.
inline bool isButtonFill(QRgb p) {
    return isAccent(p) || (qRed(p) >= 140 && qGreen(p) <= 40 && qBlue(p) >= 60 && qBlue(p) <= 170 && qRed(p) > qBlue(p));
}
inline QRect buttonBounds(const QImage& shot, const QRect& area, int* count = nullptr) {
    QRect bounds;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isButtonFill(shot.pixel(x, y))) continue;
            bounds |= QRect(x, y, 1, 1);
            ++n;
        }
    }
    if (count) *count = n;
    return bounds;
}

// The selected entry's tile in the menu column, below the logo.
inline QRect selectedMenuTile(const QImage& shot, const QRect& frame) {
    return accentBounds(shot, QRect(frame.x(), frame.y() + 150, 200, frame.height() - 150));
}

inline double meanGray(const QImage& shot, const QRect& area) {
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2, ++n) sum += qGray(shot.pixel(x, y));
    return n ? sum / n : 0;
}

}  // namespace qvtest
