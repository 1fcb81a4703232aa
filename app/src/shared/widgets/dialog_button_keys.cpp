#include "shared/widgets/dialog_button_keys.h"

#include "shared/widgets/normal_btn.h"

#include <QEvent>
#include <QKeyEvent>

DialogButtonKeys* DialogButtonKeys::attach(const QList<NormalBtn*>& buttons, Layout layout, Start start) {
    if (buttons.isEmpty() || !buttons.first()) return nullptr;
    return new DialogButtonKeys(buttons, layout, start);
}

DialogButtonKeys::DialogButtonKeys(const QList<NormalBtn*>& buttons, Layout layout, Start start)
    : QObject(buttons.first()), layout_(layout), focusOnShow_(start == Start::firstButton) {
    for (NormalBtn* button : buttons) {
        if (!button) continue;
        buttons_.append(button);
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
    }
}

void DialogButtonKeys::orderTabs() {
    // In the buttons' order, whatever order the dialog made them in; only once they share
    // the dialog's window.
    for (int i = 1; i < buttons_.size(); ++i)
        if (buttons_[i - 1] && buttons_[i]) QWidget::setTabOrder(buttons_[i - 1], buttons_[i]);
}

void DialogButtonKeys::focusAt(int index, bool forward) {
    // A hidden button (a form's optional one) is passed over.
    for (; index >= 0 && index < buttons_.size(); index += forward ? 1 : -1) {
        NormalBtn* button = buttons_[index];
        if (button && button->isVisible() && button->isEnabled()) {
            button->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool DialogButtonKeys::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<NormalBtn*>(watched);
    const int index = button ? int(buttons_.indexOf(button)) : -1;
    if (index < 0) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Show && index == 0 && !shown_) {
        shown_ = true;
        orderTabs();
        // Once, when the dialog comes on screen: a page opened over it and closed again gives
        // the focus back to wherever it was then.
        if (focusOnShow_) button->setFocus(Qt::OtherFocusReason);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        const bool column = layout_ == Layout::column;
        switch (key->key()) {
        case Qt::Key_Left: focusAt(index - 1, false); return true;
        case Qt::Key_Right: focusAt(index + 1, true); return true;
        case Qt::Key_Up:
            if (!column) break;
            focusAt(index - 1, false);
            return true;
        case Qt::Key_Down:
            if (!column) break;
            focusAt(index + 1, true);
            return true;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
