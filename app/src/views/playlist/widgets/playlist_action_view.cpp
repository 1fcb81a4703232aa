/*
 * Builds a fixed 300-by-300 dialog body with three centred, stacked buttons for a playlist's
 * actions, and sets up keyboard movement across them. Each button closes the page that holds the
 * view before calling the action passed in. When run reports are enabled, each show writes where
 * the three buttons sit.
 */
#include "views/playlist/widgets/playlist_action_view.h"

#include "platform/ui/page_handle.h"
#include "platform/ui/run_report.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"

#include <QTimer>
#include <QVBoxLayout>

PlaylistActionView::PlaylistActionView(std::function<void()> onConnect, std::function<void()> onEdit,
                                       std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("playlistActions"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(300, 300);
    auto button = [this](const QString& label, std::function<void()> action) {
        NormalBtn::Params params;
        params.label = label;
        params.buttonWidth = 250;
        params.buttonHeight = 40;
        params.cornerRadius = 4;
        params.iconPadding = 10;
        params.idleColor = QColor::fromRgba(UtilRepository::kButtonIdleColor);
        params.hoverBorderColor = Qt::white;
        // The action is moved into the click handler; an empty action only closes the dialog.
        params.onClick = [this, action = std::move(action)] {
            PageHandle::of(this).close();
            if (action) action();
        };
        return new NormalBtn(std::move(params));
    };
    connect_ = button(loc().connect(), std::move(onConnect));
    edit_ = button(loc().edit(), std::move(onEdit));
    delete_ = button(loc().delete_(), std::move(onDelete));
    // Keyboard movement runs down the column and starts on the first button, Connect.
    DialogButtonKeys::attach({connect_, edit_, delete_}, DialogButtonKeys::Layout::column,
                             DialogButtonKeys::Start::firstButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretches above and below centre the buttons vertically in the fixed 300-pixel height,
    // with 20 pixels between them.
    column->addStretch(1);
    column->addWidget(connect_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(edit_, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(delete_, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Runs from outside press its buttons where the program says they are, once laid out.
void PlaylistActionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!RunReport::enabled()) return;
    // Deferred by a zero-delay timer so that the buttons' places are read after layout.
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("playlist-actions connect=%1 edit=%2 delete=%3")
                             .arg(RunReport::place(connect_), RunReport::place(edit_), RunReport::place(delete_)));
    });
}
