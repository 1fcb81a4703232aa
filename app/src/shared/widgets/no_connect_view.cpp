/*
 * Builds the no-connection overlay: a centred column of message, picture and a row of two
 * NormalBtn buttons, all painted over a dark translucent fill. DialogButtonKeys gives the buttons
 * keyboard moves as a row, starting on the first button. Retranslation relabels both buttons in
 * upper case when the language changes. Reload closes the page that holds this view before running
 * onRetry_, and Exit calls AppExit::exit(0).
 */
#include "shared/widgets/no_connect_view.h"

#include "platform/runtime/app_exit.h"
#include "platform/ui/asset_picture.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

NoConnectView::NoConnectView(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), onRetry_(std::move(onRetry)) {
    setAttribute(Qt::WA_NoSystemBackground);
    const TextTheme& theme = AppFonts::textDarkTheme();

    auto* message = new StyledLabel(
        QStringLiteral("We are currently in the process of updating our server\nand will be back online shortly."),
        theme.bodyLarge, Qt::AlignCenter, this);
    message->setLineHeight(1.5);

    auto* picture = new AssetPicture(QStringLiteral("image_connection.png"), this);
    picture->setOpacity(0.7);
    const QSize natural = picture->naturalSize();
    // The width is 400 and the height follows the picture's aspect ratio, so a natural size of
    // 800x520 gives 260. An unknown size also falls back to 260.
    picture->setFixedSize(400, natural.isValid() && natural.width() > 0 ? qRound(400.0 * natural.height() / natural.width()) : 260);

    // One local factory gives both buttons the same 170x40 idle look and white hover border; only
    // the label and the action differ.
    auto button = [&](const QString& label, std::function<void()> onClick) {
        NormalBtn::Params params;
        params.label = label;
        params.buttonWidth = 170;
        params.buttonHeight = 40;
        params.cornerRadius = 4;
        params.iconPadding = 10;
        params.idleColor = QColor(255, 255, 255, 31);
        params.hoverBorderColor = Qt::white;
        params.labelStyle = theme.bodyLarge;
        params.onClick = std::move(onClick);
        return new NormalBtn(std::move(params), this);
    };
    retry_ = button(TextCase::upper(loc().reload()), [this] {
        // Close first: the retry may open this dialog again.
        PageHandle::of(this).close();
        // The local copy of onRetry_ stays valid even if closing the page has destroyed this view.
        auto onRetry = onRetry_;
        if (onRetry) onRetry();
    });
    exit_ = button(TextCase::upper(loc().exit()), [] { AppExit::exit(0); });
    DialogButtonKeys::attach({retry_, exit_}, DialogButtonKeys::Layout::row, DialogButtonKeys::Start::firstButton);
    Retranslation::watch(this, [this] {
        retry_->setLabel(TextCase::upper(loc().reload()));
        exit_->setLabel(TextCase::upper(loc().exit()));
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(30);
    buttons->addStretch(1);
    buttons->addWidget(retry_);
    buttons->addWidget(exit_);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(message, 0, Qt::AlignHCenter);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    column->addStretch(1);
}

void NoConnectView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill covers the whole widget, so the layer darkens everything behind it.
    p.fillRect(rect(), QColor(0, 0, 0, 221));
}
