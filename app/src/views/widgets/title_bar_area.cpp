/*
 * Builds the custom title bar as one row: a drag area holding the logo and the product name, then
 * a black box holding the window buttons. Three paint layers stack here: the whole bar's faint
 * fill, the darker fill of the drag area over it, and the solid black behind the buttons.
 */
#include "views/widgets/title_bar_area.h"

#include "platform/ui/asset_picture.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/window_buttons.h"
#include "views/widgets/window_drag_area.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
// The drag area paints its own bar; the row beneath it is lighter.
class DragBar : public WindowDragArea {
public:
    using WindowDragArea::WindowDragArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 115));  // black at 45 %
    }
};

class BlackBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
    }
};
}  // namespace

TitleBarArea::TitleBarArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(kHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    drag_ = new DragBar(this);
    auto* dragRow = new QHBoxLayout(drag_);
    // The margins of 7 at top and bottom match the logo's side of kHeight - 14, which is 36 for a
    // height of 50.
    dragRow->setContentsMargins(5, 7, 5, 7);
    dragRow->setSpacing(0);
    logo_ = new AssetPicture(QStringLiteral("assets/images/logo.png"), drag_);
    logo_->setFixedSize(kHeight - 14, kHeight - 14);
    // The logo and the name ignore the mouse, so presses on them still reach the drag area and
    // move the window.
    logo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    TextStyle nameStyle = AppFonts::textDarkTheme().bodySmall.withSize(12).withWeight(AppFonts::fontWeightBold);
    nameStyle.letterSpacing = 0.7;
    nameStyle.color = Qt::white;
    name_ = new StyledLabel(QStringLiteral("Quorvia Player"), nameStyle, Qt::AlignLeft | Qt::AlignVCenter, drag_);
    name_->setObjectName(QStringLiteral("titleBar.name"));
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragRow->addWidget(logo_);
    dragRow->addSpacing(5);
    dragRow->addWidget(name_);
    dragRow->addStretch(1);
    // The drag area takes all the width that the button box leaves.
    row->addWidget(drag_, 1);

    auto* box = new BlackBox(this);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(0, 0, 0, 0);
    buttons_ = new WindowButtons(box);
    boxRow->addWidget(buttons_);
    row->addWidget(box);
}

void TitleBarArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 31));  // black at 12 %
}
