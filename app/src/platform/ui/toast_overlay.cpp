/*
 * Shows queued messages one at a time as a pill in a child widget laid over the host. enqueue()
 * fixes each request's margins from the host's size at that moment. It starts showNext() only when
 * nothing is on screen. showNext() pops the front request, raises the overlay and starts the
 * single-shot timer. The timer's handler clears the current message and calls showNext() again,
 * which drains the queue one message per kShowMs. toastRect() and paintEvent() both measure with
 * toastFont(), so the painted text fits the measured pill.
 */
#include "platform/ui/toast_overlay.h"

#include "shared/theme/app_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
QFont toastFont(const QString& text) { return AppFonts::textDarkTheme().titleMedium.font(text); }
}  // namespace

ToastOverlay::ToastOverlay(QWidget* host) : QWidget(host) {
    setObjectName(QStringLiteral("qv.toasts"));
    // Clicks pass through to the pages underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        current_.reset();
        update();
        showNext();
    });
    // Takes the host's rect once, at construction.
    setGeometry(host->rect());
    show();
}

void ToastOverlay::enqueue(const QString& text, int width, std::optional<int> bottomPadding) {
    const QSize area = parentWidget() ? parentWidget()->size() : size();
    // Example: on an 800 x 600 host with width 300, the side margin is 250 and the default bottom
    // margin is 600 / 2 - 30 = 270. A width wider than the host gives a side margin of 0.
    Request request{text, qMax(0, (area.width() - width) / 2), bottomPadding.value_or(area.height() / 2 - 30)};
    queue_.push_back(std::move(request));
    // While a message shows, the new one waits; the timer's handler picks it up later.
    if (!current_) showNext();
}

void ToastOverlay::showNext() {
    if (queue_.empty()) return;
    current_ = std::move(queue_.front());
    queue_.pop_front();
    // Raised each time so it stays above any widgets stacked on the host since the last message.
    raise();
    update();
    timer_.start(kShowMs);
}

QRect ToastOverlay::toastRect() const {
    if (!current_) return {};
    const int left = current_->sideMargin;
    // With the margins above, 800 - 2 * 250 = 300.
    const int width = qMax(0, this->width() - 2 * left);
    const QFontMetrics metrics(toastFont(current_->text));
    const int textWidth = qMax(1, width - 2 * kPadding);
    // The 100000-pixel height keeps the measurement from being cut short, so only the width limits
    // the wrapping.
    const QRect textBox = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::AlignHCenter | Qt::TextWordWrap,
                                               current_->text);
    const int height = textBox.height() + 2 * kPadding;
    // The pill is anchored at its bottom and grows upward as the text wraps. For example, two
    // 20-px lines make a height of 40 + 2 * 15 = 70. The bottom is then at 600 - 270 = 330 and the
    // top at 260.
    const int bottom = this->height() - current_->bottomMargin;
    return QRect(left, bottom - height, width, height);
}

void ToastOverlay::paintEvent(QPaintEvent*) {
    if (!current_) return;
    const QRect box = toastRect();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // A corner radius of half the height makes both ends fully round.
    pill.addRoundedRect(QRectF(box), box.height() / 2.0, box.height() / 2.0);
    p.fillPath(pill, QColor(0, 0, 0, 77));  // black at 30 %
    p.setPen(Qt::white);
    p.setFont(toastFont(current_->text));
    // The text area is the pill minus kPadding on each side, which is the width that toastRect
    // measured with.
    p.drawText(box.adjusted(kPadding, kPadding, -kPadding, -kPadding), Qt::AlignCenter | Qt::TextWordWrap,
               current_->text);
}
