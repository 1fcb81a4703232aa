/*
 * Builds a fixed-height title row with one StyledLabel stretched across a horizontal layout. The
 * layout's margins carry the caller's top, bottom and left insets, plus a fixed 20 px at the
 * right.
 */
#include "shared/widgets/header_view.h"

#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>

HeaderView::HeaderView(const QString& title, int top, int bottom, int left, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    label_ = new StyledLabel(title, AppFonts::textDarkTheme().bodyMedium.withSize(38).withColor(QColor(255, 255, 255, 153)),
                             Qt::AlignLeft | Qt::AlignVCenter, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(left, top, 20, bottom);
    row->addWidget(label_, 1);
    // The fixed vertical policy keeps the header at its label's height plus margins, so a screen's
    // column gives any spare height to other rows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
