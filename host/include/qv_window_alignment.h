/* Where a window of w x h goes in a work area for one of the QV_ALIGN_* alignments. */
#ifndef QV_WINDOW_ALIGNMENT_H
#define QV_WINDOW_ALIGNMENT_H

#include "window_frame_api.h"

static inline void qv_aligned_origin(int alignment, int area_x, int area_y, int area_width, int area_height,
                                     int width, int height, int* x, int* y) {
    switch (alignment) {
        case QV_ALIGN_TOP_LEFT: *x = area_x; *y = area_y; break;
        case QV_ALIGN_TOP_RIGHT: *x = area_x + area_width - width; *y = area_y; break;
        case QV_ALIGN_BOTTOM_LEFT: *x = area_x; *y = area_y + area_height - height; break;
        case QV_ALIGN_BOTTOM_RIGHT: *x = area_x + area_width - width; *y = area_y + area_height - height; break;
        default: *x = area_x + (area_width - width) / 2; *y = area_y + (area_height - height) / 2; break;
    }
}

#endif
