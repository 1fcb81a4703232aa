/*
 * A pill button shows the last chosen text and, on a left-button tap, opens a menu of its items as
 * a transparent dialog of the navigator that covers the host. openMenu builds a QListView over a
 * string model with an EntryDelegate, places the frame below or above the button in host
 * coordinates, and keeps the dialog in menu_. A click or activation in the list closes that dialog
 * and calls choose, which sets current_ and the scrolling text and runs onChanged. The delegate
 * asks the button for markedIndex on every paint, so the accent follows current_.
 */
#include "shared/widgets/drop_down_btn.h"

#include "platform/ui/asset_picture.h"
#include "platform/ui/navigator.h"
#include "shared/theme/app_colors.h"
#include "shared/widgets/marquee_text.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStringListModel>
#include <QStyledItemDelegate>

namespace {
constexpr int kMenuGap = 4;     // between the button and the menu
constexpr int kMenuPadding = 6; // above the first and below the last entry
constexpr int kMenuRadius = 8;
// Alpha 250 of 255: almost opaque.
const QColor kMenuColor(0x12, 0x12, 0x16, 250);
const QColor kFaintBorder(255, 255, 255, 36);

// Draws one entry: its text in the accent colour when it is the button's, white otherwise,
// over a faint light while the pointer or the keyboard is on it.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The marked entry is read through a callback rather than stored, so each paint sees the
    // button's current choice.
    EntryDelegate(int height, TextStyle style, std::function<int()> marked, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), style_(std::move(style)), marked_(std::move(marked)) {}

    // Only the height counts: the view stretches each entry across its width, and with uniform
    // item sizes it uses this one hint for every row.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {0, height_}; }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The 4-px side and 1-px vertical insets keep the lights of neighbouring entries from
        // touching.
        const QRect box = option.rect.adjusted(4, 1, -4, -1);
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus | QStyle::State_Selected)) {
            QPainterPath light;
            light.addRoundedRect(QRectF(box), 6, 6);
            p->fillPath(light, QColor(255, 255, 255, 20));
        }
        const bool marked = index.row() == marked_();
        const QString entry = index.data().toString();
        p->setFont(style_.font(entry));
        p->setPen(marked ? QColor::fromRgba(AppColors::accent) : QColor(Qt::white));
        // Elided to the box width less 28, the 14-px padding on both sides used by drawText below;
        // a 190-px box leaves 162 px for the text.
        const QString text = p->fontMetrics().elidedText(entry, Qt::ElideRight, box.width() - 28);
        p->drawText(box.adjusted(14, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        p->restore();
    }

private:
    int height_;
    TextStyle style_;
    std::function<int()> marked_;
};

// The dialog content: transparent over the whole window, the menu frame where the button
// wants it; a press outside the frame closes the menu.
class DropDownMenu : public QWidget {
public:
    // The list is reparented into this page and set 1 px in from the sides and kMenuPadding in
    // from the top and bottom, so the painted frame and its border show around it.
    DropDownMenu(QRect frame, QListView* list, QWidget* parent = nullptr) : QWidget(parent), frame_(frame), list_(list) {
        setAttribute(Qt::WA_NoSystemBackground);
        list_->setParent(this);
        list_->setGeometry(frame_.adjusted(1, kMenuPadding, -1, -kMenuPadding));
    }
    QRect frame() const { return frame_; }
    QListView* list() const { return list_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-px border on pixel centres inside the frame, so it draws
        // crisply.
        const QRectF box = QRectF(frame_).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(kFaintBorder, 1));
        p.setBrush(kMenuColor);
        p.drawRoundedRect(box, kMenuRadius, kMenuRadius);
    }
    // Every press is accepted so none reaches the screen beneath. Presses on the list go to the
    // list itself; one in the padding inside the frame does nothing, and one outside the frame
    // closes the dialog.
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (!frame_.contains(event->position().toPoint())) PageHandle::of(this).close();
    }

private:
    QRect frame_;
    QListView* list_;
};
}  // namespace

// current_ starts as the caption, which need not be one of the items; markedIndex is then -1.
DropDownBtn::DropDownBtn(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), current_(params_.caption) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(params_.width, params_.height);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 14, 0);
    row->setSpacing(10);
    if (!params_.leadingImage.isEmpty()) {
        picture_ = new AssetPicture(params_.leadingImage, this);
        picture_->setTint(Qt::white);
        const QSize natural = picture_->naturalSize();
        // The picture is scaled to 25 px high, keeping its proportions: a 100x50 asset becomes
        // 50x25. Without a valid natural size it is 25x25.
        const int w = natural.isValid() && natural.height() > 0 ? qRound(25.0 * natural.width() / natural.height()) : 25;
        picture_->setFixedSize(w, 25);
        picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(picture_, 0, Qt::AlignVCenter);
    }
    text_ = new MarqueeText(current_, this);
    text_->setFont(params_.textStyle.font());
    text_->setColor(params_.textStyle.color);
    // The picture and the text let mouse events through, so hover and presses reach the button
    // itself.
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    // The 14 px reserved here, after the 14-px right margin, are where paintEvent draws the arrow.
    row->addSpacing(14);  // the arrow, painted
}

// Closing on destruction keeps the menu from outliving the button it reports to.
DropDownBtn::~DropDownBtn() { menu_.close(); }

void DropDownBtn::setItems(const QStringList& items) {
    params_.items = items;
    if (QListView* list = menuList()) {
        // An open menu is updated in place; its model is the QStringListModel that openMenu
        // creates.
        static_cast<QStringListModel*>(list->model())->setStringList(items);
    }
}

void DropDownBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height gives fully round ends: with the default 43-px height, the box
    // is 42 px high, so r is 21.
    const double r = box.height() / 2;
    p.setPen(QPen(kFaintBorder, 1));
    // Alpha 26 or 5 of 255 is about 10 % or 2 % white.
    p.setBrush(QColor(255, 255, 255, hovered_ ? 26 : 5));
    p.drawRoundedRect(box, r, r);
    // The arrow: a small white triangle pointing down, at the right end.
    const QPointF c(width() - 14 - 7, height() / 2.0);
    QPainterPath arrow;
    arrow.moveTo(c + QPointF(-5, -2.5));
    arrow.lineTo(c + QPointF(5, -2.5));
    arrow.lineTo(c + QPointF(0, 3));
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.fillPath(arrow, Qt::white);
}

void DropDownBtn::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void DropDownBtn::leaveEvent(QEvent*) {
    hovered_ = false;
    // Leaving drops a pending press, so pressing, dragging out and releasing back inside does not
    // open the menu.
    pressed_ = false;
    update();
}

void DropDownBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    event->accept();
}

void DropDownBtn::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A tap needs both the press and the release of the left button, with the release inside the
    // button.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tapped) openMenu();
}

QListView* DropDownBtn::menuList() const {
    // The cast relies on menu_ holding only the DropDownMenu that openMenu shows; page() is null
    // while the menu is closed.
    auto* menu = static_cast<DropDownMenu*>(menu_.page());
    return menu ? menu->list() : nullptr;
}

QRect DropDownBtn::menuGeometry() const {
    auto* menu = static_cast<DropDownMenu*>(menu_.page());
    return menu ? menu->frame() : QRect();
}

void DropDownBtn::openMenu() {
    // A menu never opens twice or with no items, and a button outside any navigator host ignores
    // the tap.
    if (menu_.isOpen() || params_.items.isEmpty()) return;
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !navigator->host()) return;
    QWidget* host = navigator->host();

    // Example: 3 items of 50 px plus 2 x 6 px of padding give 162 px; 10 items would give 512,
    // capped at 280, and the list scrolls.
    const int height = std::min(params_.menuMaxHeight, int(params_.items.size()) * params_.entryHeight + 2 * kMenuPadding);
    const int width = std::min(params_.menuWidth, host->width());
    const QRect button(mapTo(host, QPoint(0, 0)), size());
    // Clamping keeps the menu inside the host's width: in an 800-px host, a 200-px menu under a
    // button at x 700 moves to x 600.
    int x = std::clamp(button.left(), 0, std::max(0, host->width() - width));
    // QRect::bottom() is the last row of the button, so +1 is the first row below it.
    int y = button.bottom() + 1 + kMenuGap;
    // The menu flips above the button only when it overflows below and fits above; otherwise it
    // stays below, even if it overflows.
    if (y + height > host->height() && button.top() - kMenuGap - height >= 0) y = button.top() - kMenuGap - height;
    const QRect frame(x, y, width, height);

    auto* list = new QListView;
    list->setModel(new QStringListModel(params_.items, list));
    // The lambdas below check this guarded pointer, so they do nothing once the button is gone.
    QPointer<DropDownBtn> self(this);
    list->setItemDelegate(new EntryDelegate(params_.entryHeight, params_.textStyle,
                                            [self] { return self ? self->markedIndex() : -1; }, list));
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral(
        "QListView { background: transparent; outline: none; }"
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 3px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    // The marked entry becomes the list's current row, so the keys start from it.
    const int marked = markedIndex();
    if (marked >= 0) list->setCurrentIndex(list->model()->index(marked, 0));

    auto chosen = [self, list](const QModelIndex& index) {
        // One choice per opening, whether the platform reports it as a click, an activation
        // or both.
        if (!self || !index.isValid() || !self->menu_.isOpen()) return;
        // Closing before choosing makes the second of a click and activation signal pair find the
        // menu closed and return.
        self->menu_.close();
        self->choose(index.row());
    };
    // The list is the connections' context, so they end when the list is destroyed.
    QObject::connect(list, &QAbstractItemView::clicked, list, chosen);
    QObject::connect(list, &QAbstractItemView::activated, list, chosen);

    Navigator::DialogOptions options;
    options.barrierColor = Qt::transparent;
    options.barrierDismissible = true;  // Escape
    options.fillsHost = true;
    menu_ = navigator->showDialog(new DropDownMenu(frame, list), options);
    // The list takes the focus, so the arrow keys, Enter and Space act on its entries.
    list->setFocus(Qt::OtherFocusReason);
    // Scrolling comes after showDialog, when the list has its size, and centres the marked entry.
    if (marked >= 0) list->scrollTo(list->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void DropDownBtn::closeMenu() { menu_.close(); }

void DropDownBtn::choose(int index) {
    // An index out of range, -1 included, changes nothing and does not call onChanged.
    if (index < 0 || index >= params_.items.size()) return;
    current_ = params_.items[index];
    text_->setText(current_);
    update();
    if (params_.onChanged) {
        // The copy keeps the callback alive while it runs, even if it replaces params_ or deletes
        // the button.
        auto onChanged = params_.onChanged;
        onChanged(index);
    }
}
