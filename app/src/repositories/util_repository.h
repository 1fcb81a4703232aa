#pragma once

#include <QSize>

// Dialogs, toasts, the progress overlay, time formats, display checks and the adult-name check.
class UtilRepository {
public:
    UtilRepository();

    // The primary display's size; throws std::runtime_error when there is no screen.
    static QSize getDisplaySize();
    // At least 2200 x 1300; false when the display cannot be measured.
    static bool isLargeDisplay();
};
