/*
 * Builds the playlist editor form and runs its OK action. The typed name and address go through
 * PlaylistEditorCheck, whose verdict marks each field, fills the message line and may raise a
 * toast. A passing check is saved through PlaylistRepository behind a progress overlay. The form
 * may be destroyed while the save is awaited, so the coroutine keeps QPointers to itself and to
 * the root and handles to its dialog and overlay, and after the await it reaches the form only
 * through them.
 */
#include "views/playlist/widgets/edit_playlist_widget.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/page_handle.h"
#include "platform/ui/run_report.h"
#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/dialog_button_keys.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/normal_input_widget.h"
#include "shared/widgets/styled_label.h"
#include "views/my_app.h"
#include "views/playlist/playlist_editor_check.h"
#include "views/playlist/splash_restart.h"

#include <QTimer>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Builds one of the form's two buttons with the shared size and colours; the label is upper-cased.
NormalBtn* formButton(const QString& label, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = TextCase::upper(label);
    params.buttonWidth = 180;
    params.buttonHeight = 40;
    params.cornerRadius = 4;
    params.iconPadding = 10;
    params.idleColor = QColor::fromRgba(UtilRepository::kButtonIdleColor);
    params.hoverBorderColor = QColor::fromRgba(UtilRepository::kButtonHoverBorderColor);
    params.onClick = std::move(onClick);
    return new NormalBtn(std::move(params));
}
}  // namespace

EditPlaylistWidget::EditPlaylistWidget(std::optional<PlayListModel> playlist, QWidget* parent)
    : QWidget(parent), playlist_(std::move(playlist)) {
    setObjectName(QStringLiteral("editPlaylist"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    name_ = new NormalInputWidget(loc().playlist_name(), QStringLiteral("Name"), true, 40, {});
    address_ = new NormalInputWidget(loc().enter_m3u(), QStringLiteral("http://server_domain:8080"), true, 100, {});
    // When editing, the fields start with the playlist's current title and address; when adding,
    // they start empty.
    if (playlist_) {
        name_->field()->setText(playlist_->title);
        address_->field()->setText(playlist_->url);
    }
    column->addWidget(name_, 1, Qt::AlignTop);
    column->addSpacing(5);
    column->addWidget(address_, 2, Qt::AlignTop);
    messageLine_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodySmall.withColor(QColor::fromRgba(0xFFFF5252)));
    column->addWidget(messageLine_);
    column->addSpacing(20);

    ok_ = formButton(loc().ok(), [this] { editPlaylist(); });
    cancel_ = formButton(loc().cancel(), [this] { PageHandle::of(this).close(); });
    DialogButtonKeys::attach({ok_, cancel_});
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
}

QCoro::Task<> EditPlaylistWidget::editPlaylist() {
    // saving_ is set just before the await and cleared after it, so this guard covers exactly the
    // time a request is in flight.
    if (saving_) co_return;
    const auto check =
        PlaylistEditorCheck::check(name_->field()->text(), address_->field()->text(), message_);
    name_->setValid(check.nameValid);
    address_->setValid(check.addressValid);
    // The stored message and the line below the fields are replaced on every check, so the text of
    // an earlier failure does not linger.
    message_ = check.message;
    messageLine_->setText(message_);
    UtilRepository& util = getIt().get<UtilRepository>();
    if (!check.passed()) {
        // An empty name sets no message of its own: no toast of an empty text.
        if (!message_.isEmpty()) util.showToast(this, message_, 400, 30);
        co_return;
    }

    const bool adding = isAdding();
    // Adding sends an empty id; editing sends the existing playlist's id.
    const QString id = adding ? QString() : playlist_->id;
    // The dialog and the overlay are closed through their own handles: when the user has
    // dismissed the overlay meanwhile, nothing else is closed in its place.
    const PageHandle dialog = PageHandle::of(this);
    const PageHandle progress = util.showProgressing(this);
    QPointer<EditPlaylistWidget> self(this);
    // The list is updated through the root, which outlives this dialog: a save that completes
    // after the user closed the form still shows in the list.
    QPointer<MyApp> root = MyApp::of(this);
    saving_ = true;
    const bool saved =
        co_await getIt().get<PlaylistRepository>().editPlaylist(root.data(), id, check.name, check.address);
    // The form may have been closed during the await; the flag is reset only on a form that still
    // exists.
    if (self) self->saving_ = false;
    progress.close();
    // Toasts go to the form while it exists, otherwise to the root.
    QWidget* toastContext = self ? static_cast<QWidget*>(self.data()) : root.data();
    const QString action = adding ? QStringLiteral("add") : QStringLiteral("edit");
    if (!saved) {
        util.showToast(toastContext, QStringLiteral("Failed to ") + action + QStringLiteral("  playlist"));
        co_return;
    }
    util.showToast(toastContext, QStringLiteral("Success to ") + action + QStringLiteral(" playlist"));
    // With no root left there is no current playlist to look at, so the code falls through to
    // closing the dialog.
    const auto current = root ? getIt().get<PlaylistRepository>().getCurrentPlaylst(root.data()) : std::nullopt;
    if (current && current->isDemo) {
        // When the current playlist is the demo one, the application restarts at the splash
        // screen, and the dialog is not closed here.
        SplashRestart::queue(root.data());
        co_return;
    }
    dialog.close();
}

// Runs from outside press its buttons where the program says they are, once laid out.
void EditPlaylistWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!RunReport::enabled()) return;
    // A zero-delay timer defers the report until the pending layout has placed the widgets. The
    // form is the timer's context, so if the form is deleted before the timer fires, the report is
    // dropped.
    QTimer::singleShot(0, this, [this] {
        RunReport::write(QStringLiteral("playlist-editor name=%1 address=%2 ok=%3")
                             .arg(RunReport::place(name_->field()), RunReport::place(address_->field()), RunReport::place(ok_)));
    });
}
