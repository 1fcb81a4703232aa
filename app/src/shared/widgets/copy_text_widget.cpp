/*
 * Lays out a right-aligned, selectable label and a small copy icon in a row, centred by stretches
 * on both sides, with gapWidth of extra space before the label. A left press on the icon calls
 * copy. copy puts the stored text, not the label's selection, on the clipboard, then asks
 * UtilRepository from the service locator for a toast when toast text was given.
 */
#include "shared/widgets/copy_text_widget.h"

#include "platform/ui/asset_image.h"
#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/widgets/styled_label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {
// The 15-px copy icon, the whole button (no padding around it).
class CopyButton : public QWidget {
public:
    static constexpr int kSize = 15;

    CopyButton(std::function<void()> onPress, QWidget* parent) : QWidget(parent), onPress_(std::move(onPress)) {
        setFixedSize(kSize, kSize);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The icon is fetched on each paint at the widget's pixel ratio, so it stays sharp after a
        // move between screens.
        const QPixmap icon = AssetImage::pixmap(QStringLiteral("ic_content_copy.svg"), QSize(kSize, kSize),
                                                QColor(255, 255, 255, 179), devicePixelRatioF());
        p.drawPixmap(QRect(0, 0, kSize, kSize), icon);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        event->accept();
        onPress_();
    }

private:
    std::function<void()> onPress_;
};
}  // namespace

CopyTextWidget::CopyTextWidget(const QString& text, const QString& toastText, int gapWidth, const TextStyle& textStyle,
                               QWidget* parent)
    : QWidget(parent), text_(text), toastText_(toastText) {
    setAttribute(Qt::WA_NoSystemBackground);
    label_ = new StyledLabel(text, textStyle, Qt::AlignRight | Qt::AlignVCenter, this);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The lambda captures this, and the button is a child of this widget, so Qt deletes the button
    // along with it.
    button_ = new CopyButton([this] { copy(); }, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addSpacing(gapWidth);
    row->addWidget(label_);
    row->addWidget(button_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void CopyTextWidget::copy() {
    QGuiApplication::clipboard()->setText(text_);
    // An empty toast text means the copy happens without a toast.
    if (!toastText_.isEmpty()) getIt().get<UtilRepository>().showToast(this, toastText_);
}
