#include "shared/extensions/after_layout_mixin.h"

#include <QTimer>
#include <QWidget>

void AfterLayoutMixin::scheduleAfterFirstLayout(QWidget* self) {
    // The context object makes Qt drop the call when the screen was destroyed first.
    QTimer::singleShot(0, self, [this] { afterFirstLayout(); });
}
