#include "platform/ui/focus_request.h"

#include <QTimer>
#include <QWidget>

void FocusRequest::after(QWidget* target, int ms) {
    if (!target) return;
    QTimer::singleShot(ms, target, [target] {
        if (target->isVisible()) target->setFocus(Qt::OtherFocusReason);
    });
}
