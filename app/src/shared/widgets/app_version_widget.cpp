/*
 * Shows one centred label joining the given text and the application version from globals(), with
 * 20 px of space under it; text returns the label's string.
 */
#include "shared/widgets/app_version_widget.h"

#include "shared/config/app_globals.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"

#include <QVBoxLayout>

AppVersionWidget::AppVersionWidget(const QString& label, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    label_ = new StyledLabel(label + QStringLiteral(" : ") + globals().appVersion,
                             AppFonts::textDarkTheme().bodyMedium.withColor(QColor(255, 255, 255, 138)), Qt::AlignCenter,
                             this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->addWidget(label_);
    // Fixed height: the widget takes its label's height plus the bottom margin and no more.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString AppVersionWidget::text() const { return label_->text(); }
