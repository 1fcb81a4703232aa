/*
 * Keeps one selected item among a screen's widgets. A KeyListener on the screen sends keys to
 * handleKey, which moves the selection with the arrow keys and Tab (through the custom move or a
 * grid) and activates it on Enter. The event filter on each item turns hover and presses into
 * selection and keeps the ring in place. An item that declares a "selected" property shows the
 * selection itself; any other item gets a FocusRing drawn around it in its parent. select also
 * scrolls the nearest scroll area and asks for the focus after a delay.
 */
#include "shared/widgets/focus_list.h"

#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "shared/theme/app_colors.h"
#include "shared/widgets/normal_btn.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {
constexpr int kRingGap = 2;    // between the item and the ring
constexpr int kRingWidth = 2;

class FocusRing : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset by half the pen width keeps the stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0, -kRingWidth / 2.0);
        p.setPen(QPen(QColor::fromRgba(AppColors::accentBorder), kRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 8, 8);
    }
};

// Only properties declared on the class count; a dynamic property set with setProperty is not in
// the meta-object.
bool hasSelectedProperty(const QWidget* w) { return w->metaObject()->indexOfProperty("selected") >= 0; }
}  // namespace

// As a child of the screen, the list lives as long as the screen.
FocusList::FocusList(QWidget* screen, Params params) : QObject(screen), screen_(screen), params_(std::move(params)) {
    listener_ = new KeyListener(screen, [this](const QKeyEvent& event) { handleKey(event); });
    listener_->setTakesTab(params_.tabMoves);
}

QWidget* FocusList::item(int index) const { return index >= 0 && index < items_.size() ? items_[index].data() : nullptr; }

// The walk goes up from the widget, so a focused child inside an item counts as that item. It
// stops at the screen.
int FocusList::indexOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        for (int i = 0; i < items_.size(); ++i) {
            if (items_[i] == w) return i;
        }
        if (w == screen_) break;
    }
    return -1;
}

void FocusList::setItems(const QList<QWidget*>& items) {
    // Old items lose the filter and their "selected" look, so a replaced item keeps no stale
    // state.
    for (const auto& old : items_) {
        if (old) {
            old->removeEventFilter(this);
            if (hasSelectedProperty(old)) old->setProperty("selected", false);
        }
    }
    items_.clear();
    for (QWidget* w : items) {
        items_.append(w);
        if (!w) continue;
        // An item that cannot take focus becomes ClickFocus, so it can be given focus; other
        // policies are left as they are.
        if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
        w->setAttribute(Qt::WA_Hover);
        w->installEventFilter(this);
    }
    // The selection is kept by position: with 3 new items, a selection of 5 becomes -1, but 1
    // stays 1 even if that is now another widget.
    if (selected_ >= items_.size()) selected_ = -1;
    showLook();
}

int FocusList::focusedIndex() const {
    QWidget* focused = QApplication::focusWidget();
    return focused ? indexOf(focused) : -1;
}

void FocusList::select(int index) {
    if (index < -1 || index >= items_.size()) return;
    // Passing -1 clears the selection.
    if (index < 0) {
        // The item gives up the focus to its screen, where the keys keep arriving.
        if (focusedIndex() >= 0) screen_->setFocus(Qt::OtherFocusReason);
    }
    const bool changed = index != selected_;
    selected_ = index;
    showLook();
    if (QWidget* w = item(index)) {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(w, 0, 0);
                break;
            }
            if (p == screen_) break;
        }
        FocusRequest::after(w, params_.focusDelayMs);
    }
    // onSelected runs on any change, and on every selection of a real item, even the same one
    // again.
    if (changed || index >= 0) {
        if (params_.onSelected) params_.onSelected(index);
    }
}

void FocusList::setCurrent(int index) {
    if (index < -1 || index >= items_.size()) return;
    selected_ = index;
}

// Tab moves like Right. With 4 columns, Down from 5 goes to 9; if only 8 items exist, it returns
// -1.
int FocusList::gridMove(int from, int key, int count, int columns) {
    columns = std::max(1, columns);
    int to;
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Tab: to = from + 1; break;
    case Qt::Key_Left: to = from - 1; break;
    case Qt::Key_Down: to = from + columns; break;
    case Qt::Key_Up: to = from - columns; break;
    default: return -1;
    }
    return to >= 0 && to < count ? to : -1;
}

bool FocusList::handleKey(const QKeyEvent& event) {
    // Auto-repeat is ignored, so holding a key moves the selection once.
    if (event.type() != QEvent::KeyPress || event.isAutoRepeat() || items_.isEmpty()) return false;
    const int key = event.key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter || (params_.spaceActivates && key == Qt::Key_Space);
    if (enter) {
        // A button of the screen's dialog that holds the focus answers it itself.
        if (NormalBtn::focused()) return false;
        const int focused = focusedIndex();
        // The focused item is activated before the selected one.
        const int target = focused >= 0 ? focused : selected_;
        if (target < 0) return false;
        if (params_.onActivated) {
            auto onActivated = params_.onActivated;  // it may replace the items, or this list
            onActivated(target);
        }
        return true;
    }
    // Tab moves the selection only when tabMoves is set and neither Ctrl nor Alt is held.
    if (key == Qt::Key_Tab && (!params_.tabMoves || event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    if (key != Qt::Key_Right && key != Qt::Key_Left && key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Tab) {
        return false;
    }
    // With nothing selected (-1), Right or Tab moves to 0 and Left to -2, which is rejected.
    const int to = params_.move ? params_.move(selected_, key) : gridMove(selected_, key, items_.size(), params_.columns);
    if (to < 0 || to >= items_.size()) return false;
    select(to);
    return true;
}

void FocusList::showLook() {
    QWidget* selected = item(selected_);
    bool ringed = false;
    for (int i = 0; i < items_.size(); ++i) {
        QWidget* w = items_[i];
        if (!w) continue;
        if (hasSelectedProperty(w)) {
            if (w->property("selected").toBool() != (i == selected_)) w->setProperty("selected", i == selected_);
        } else if (w == selected) {
            ringed = true;
        }
    }
    if (!ringed) {
        if (ring_) ring_->hide();
        return;
    }
    if (!ring_) {
        // The ring is created once, in the selected item's parent, and moved to a new parent later
        // as needed.
        ring_ = new FocusRing(selected->parentWidget());
        ring_->setAttribute(Qt::WA_TransparentForMouseEvents);
        ring_->setAttribute(Qt::WA_NoSystemBackground);
        ring_->setObjectName(QStringLiteral("qv.focusRing"));
    }
    placeRing();
}

void FocusList::placeRing() {
    QWidget* selected = item(selected_);
    if (!ring_ || !selected || hasSelectedProperty(selected)) return;
    if (ring_->parentWidget() != selected->parentWidget()) ring_->setParent(selected->parentWidget());
    const int grow = kRingGap + kRingWidth;
    // The ring grows 4 px on each side: a 2-px gap plus its 2-px stroke.
    ring_->setGeometry(selected->geometry().adjusted(-grow, -grow, grow, grow));
    // The ring shows only while the item is visible within its parent.
    ring_->setVisible(selected->isVisibleTo(selected->parentWidget()));
    // raise() keeps the ring above the items it shares a parent with.
    ring_->raise();
}

bool FocusList::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const int index = w ? items_.indexOf(QPointer<QWidget>(w)) : -1;
    if (index < 0) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
        if (params_.hoverSelects && index != selected_) select(index);
        break;
    case QEvent::HoverLeave:
        if (params_.leaveClears && index == selected_) select(-1);
        break;
    case QEvent::MouseButtonPress:
        if (index != selected_) select(index);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        // The ring follows the selected item when it moves, resizes, shows, hides or changes
        // parent.
        if (index == selected_) placeRing();
        break;
    default: break;
    }
    // The filter never consumes an event; the item still handles everything itself.
    return QObject::eventFilter(watched, event);
}
