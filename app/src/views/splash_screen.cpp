/*
 * The splash page. The constructor copies the stored MAC address, device key and archive-icon flag
 * into globals. It lays out a spinner, with the two info lines overlaid at the top left of the
 * same grid cell, over the background image. A timer then keeps redrawing the info lines from
 * globals. initInfo waits for the device id and then starts the synchronisation, either the
 * replacement set through setSynchronise or PlaylistRepository::load. A close-window handler sends
 * close requests to the exit question.
 */
#include "views/splash_screen.h"

#include "platform/runtime/service_locator.h"
#include "platform/host/window_close_interception.h"
#include "platform/ui/retranslation.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/loading_gif_widget.h"
#include "shared/widgets/styled_label.h"
#include "views/exit_question.h"
#include "views/widgets/background_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A function-local static: one replacement shared by every SplashScreen, kept until it is set
// again.
std::function<void(QWidget*)>& synchroniseFunction() {
    static std::function<void(QWidget*)> fn;
    return fn;
}

StyledLabel* infoLine(QWidget* parent) {
    auto* line = new StyledLabel(QString(), AppFonts::textDarkTheme().titleMedium.withSize(18),
                                 Qt::AlignLeft | Qt::AlignVCenter, parent);
    // The lines are selectable so the user can copy the MAC address and the key.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->setCursor(Qt::IBeamCursor);
    return line;
}
}  // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));
    auto& storage = getIt().get<StorageRepository>();
    globals().macAddress = storage.getCoreData(QStringLiteral("mac-address"));
    globals().deviceKey = storage.getCoreData(QStringLiteral("device-key"));
    // The value defaults to "1", so the archive icon is shown unless storage holds a different
    // value.
    globals().visibleArchiveIcon = storage.getCoreData(QStringLiteral("visible-archive-icon"), QStringLiteral("1")) ==
                                   QLatin1String("1");

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    loading_ = new LoadingGifWidget(body);
    // The spinner and the info block share cell (0,0): the spinner is centred and the info is
    // pinned to the top left, so the two overlap.
    grid->addWidget(loading_, 0, 0, Qt::AlignCenter);
    info_ = new QWidget(body);
    auto* lines = new QVBoxLayout(info_);
    lines->setContentsMargins(20, 20, 0, 0);
    lines->setSpacing(0);
    macLine_ = infoLine(info_);
    macLine_->setObjectName(QStringLiteral("splash.macAddress"));
    keyLine_ = infoLine(info_);
    keyLine_->setObjectName(QStringLiteral("splash.deviceKey"));
    lines->addWidget(macLine_);
    lines->addWidget(keyLine_);
    grid->addWidget(info_, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    BackgroundWidget::Params params;
    params.body = body;
    params.backgroundImage = QStringLiteral("assets/images/background.png");
    frame_ = new BackgroundWidget(params, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    infoPoll_ = new QTimer(this);
    infoPoll_->setInterval(kInfoPollMs);
    // The timer reads globals again on every tick, because the synchronisation may fill in the
    // values after this page is built.
    connect(infoPoll_, &QTimer::timeout, this, &SplashScreen::refreshDeviceInfo);
    // Called once right away so that stored values appear without waiting for the first tick.
    refreshDeviceInfo();
    infoPoll_->start();
    // When the language changes, the lines are rebuilt with the new labels.
    Retranslation::watch(this, [this] { refreshDeviceInfo(); });

    // The task is not awaited, so the constructor finishes while initInfo waits for the device id.
    initInfo();

    QPointer<SplashScreen> self(this);
    // Both branches return false. If the page is already gone, the exit question is asked with no
    // parent.
    WindowCloseInterception::setCloseRequestHandler([self] {
        if (self) self->onExit();
        else ExitQuestion::ask(nullptr);
        return false;
    });
}

QCoro::Task<> SplashScreen::initInfo() {
    QPointer<SplashScreen> self(this);
    const bool ready = co_await getIt().get<UtilRepository>().getDeviceId();
    // self guards against the page being deleted during the await. Without a device id, no
    // synchronisation starts.
    if (!self || !ready) co_return;
    // A replacement that has been set runs instead of load and receives this page.
    if (synchroniseFunction()) {
        synchroniseFunction()(this);
        co_return;
    }
    getIt().get<PlaylistRepository>().load(this);
}

void SplashScreen::setSynchronise(std::function<void(QWidget*)> synchronise) {
    synchroniseFunction() = std::move(synchronise);
}

bool SplashScreen::showsDeviceInfo() const { return !info_->isHidden(); }

void SplashScreen::refreshDeviceInfo() {
    const QString mac = globals().macAddress;
    const QString key = globals().deviceKey;
    // Both values must be non-empty. If either is missing, the whole block is hidden and the old
    // label texts are left unchanged.
    const bool known = !mac.isEmpty() && !key.isEmpty();
    info_->setVisible(known);
    if (!known) return;
    macLine_->setText(loc().mac_address() + QStringLiteral(" : ") + mac);
    keyLine_->setText(loc().device_key() + QStringLiteral(" : ") + key);
}

// The exit question is asked with this page as its parent.
void SplashScreen::onExit() { ExitQuestion::ask(this); }
