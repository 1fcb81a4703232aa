/*
 * Builds the account dialog's fixed-size box and paints its rounded frame. The constructor stacks
 * a centred title, as tall as the header band, over a padded column of three label/value rows
 * separated by stretches. It keeps pointers to the two selectable values and the expiry label for
 * the header's getters. paintEvent fills the rounded shape, clips the header colour to it, and
 * then strokes the outline.
 */
#include "views/widgets/account_info_view.h"

#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/selectable_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr QRgb kBoxColor = 0xFF1A2332;
constexpr QRgb kHeaderColor = 0xE2DF095B;
constexpr double kRadius = 8;

// This is the shared style of the row labels and values. The values add bold weight on top of it.
TextStyle rowStyle() { return AppFonts::textDarkTheme().titleMedium.withSize(18).withColor(Qt::white); }

// A row of the label and its value in two equal halves. Both stay within their half: the
// label wraps between words, a value (a long device key) wraps where its line ends.
template <typename Value>
Value* addRow(QVBoxLayout* rows, const QString& label, Value* value) {
    auto* row = new QHBoxLayout;
    row->setSpacing(20);
    auto* name = new StyledLabel(label, rowStyle());
    name->setWordWrap(true);
    // The Ignored horizontal policy lets the stretch factors of 1 split the row evenly, so a long
    // label or value cannot widen its half.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The value keeps its own vertical policy, so a wrapped value can still claim the height its
    // lines need.
    value->setSizePolicy(QSizePolicy::Ignored, value->sizePolicy().verticalPolicy());
    row->addWidget(name, 1);
    row->addWidget(value, 1);
    rows->addLayout(row);
    return value;
}

SelectableText* selectableValue(const QString& value) {
    auto* shown = new SelectableText(value, rowStyle().withWeight(AppFonts::fontWeightBold));
    // The cursor is set on the viewport, the child that receives the mouse, rather than on the
    // widget itself.
    shown->viewport()->setCursor(Qt::IBeamCursor);
    return shown;
}
}  // namespace

AccountInfoView::AccountInfoView(const QString& macAddress, const QString& deviceKey, const QString& expiry,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("accountInfo"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    TextStyle titleStyle = AppFonts::textDarkTheme().titleMedium.withSize(20).withWeight(AppFonts::fontWeightBold);
    auto* title = new StyledLabel(loc().account(), titleStyle.withColor(Qt::white), Qt::AlignCenter);
    title->setFixedHeight(kHeaderHeight);
    column->addWidget(title);

    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(40, 30, 40, 30);
    rows->setSpacing(0);
    // Rows spread evenly over the height below the header.
    rows->addStretch(1);
    mac_ = addRow(rows, loc().mac_address(), selectableValue(macAddress));
    // With stretches of 1, 2, 2 and 1, each outer gap is half a gap between rows. For example, 60
    // spare pixels give 10 above, 20 and 20 between, and 10 below.
    rows->addStretch(2);
    key_ = addRow(rows, loc().device_key(), selectableValue(deviceKey));
    rows->addStretch(2);
    auto* expiryText = new StyledLabel(expiry, rowStyle().withWeight(AppFonts::fontWeightBold));
    expiryText->setWordWrap(true);
    expiry_ = addRow(rows, loc().playlist_expire_date(), expiryText);
    rows->addStretch(1);
    column->addLayout(rows, 1);
}

void AccountInfoView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half of the 1.5-pixel pen width, so the stroked outline stays inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(shape, QColor::fromRgba(kBoxColor));
    // The header band follows the box's rounded top corners.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(box.left(), box.top(), box.width(), kHeaderHeight), QColor::fromRgba(kHeaderColor));
    p.restore();
    // The outline is stroked in the box colour over the header band's edges, which rounds them off
    // the same way as the box.
    p.setPen(QPen(QColor::fromRgba(kBoxColor), 1.5));
    p.drawPath(shape);
}
