/*
 * Builds the playlist screen. On the left is a grid of playlist tiles with an add tile last; on
 * the right are the website button and link and the copyable device identity boxes. The screen
 * binds to PlayListBloc only once it sits in the widget tree. Each state change either rebuilds
 * the whole grid, when the list changed, or only moves the current mark. FocusList keeps the
 * selected index; onClick turns it into the editor for the add tile, or into an action dialog
 * whose callbacks switch, edit or delete that playlist. Switching shows a loading overlay for a
 * fixed time, and deleting awaits the repository and then queues a splash restart.
 */
#include "views/playlist/playlist_screen.h"

#include "blocs/playlist/play_list_bloc.h"
#include "platform/host/url_launcher.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/navigator.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/run_report.h"
#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/copy_text_widget.h"
#include "shared/widgets/focus_list.h"
#include "shared/widgets/header_view.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "views/my_app.h"
#include "views/playlist/splash_restart.h"
#include "views/playlist/widgets/edit_playlist_widget.h"
#include "views/playlist/widgets/playlist_action_view.h"
#include "views/playlist/widgets/playlist_item.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The web site address as a pill-shaped text button.
class WebsiteLink : public QWidget {
public:
    // The whole pill reacts to the mouse, not only the text.
    WebsiteLink(const QString& text, std::function<void()> onClick, QWidget* parent = nullptr)
        : QWidget(parent), onClick_(std::move(onClick)) {
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(Qt::PointingHandCursor);
        label_ = new StyledLabel(text, AppFonts::textDarkTheme().bodyMedium.withSize(15), Qt::AlignCenter, this);
        // The label ignores the mouse so that presses anywhere on the pill reach this widget's
        // mousePressEvent.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(20, 12, 20, 12);
        layout->addWidget(label_);
        // The Maximum horizontal policy keeps the pill no wider than the address plus its 20 px
        // side margins, which is why it is centred in the column.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        // A radius of half the height gives the pill fully round ends.
        pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(pill, QColor(255, 255, 255, 61));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press triggers the action, and it fires on press rather than release; other
        // buttons go to the base class.
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        event->accept();
        if (onClick_) onClick_();
    }

private:
    StyledLabel* label_;
    std::function<void()> onClick_;
};

// A box of one identity value: the label over the value with its copy button.
class IdentityBox : public QWidget {
public:
    // Adding label and value to the box's layout reparents both into the box.
    IdentityBox(StyledLabel* label, QWidget* value, QWidget* parent = nullptr) : QWidget(parent) {
        setAttribute(Qt::WA_NoSystemBackground);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 4);
        column->setSpacing(0);
        column->addWidget(label, 0, Qt::AlignHCenter);
        column->addWidget(value);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, 26));
        shadow->setBlurRadius(2);
        shadow->setOffset(0, 1);
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(box, QColor(255, 255, 255, 51));
    }
};

// Makes the shared 40 px dialog button style, with the common idle colour and a white border on
// hover.
NormalBtn* dialogButton(const QString& label, double width, std::function<void()> onClick) {
    NormalBtn::Params params;
    params.label = label;
    params.buttonWidth = width;
    params.buttonHeight = 40;
    params.cornerRadius = 4;
    params.iconPadding = 10;
    params.idleColor = QColor::fromRgba(UtilRepository::kButtonIdleColor);
    params.hoverBorderColor = Qt::white;
    params.onClick = std::move(onClick);
    return new NormalBtn(std::move(params));
}

}  // namespace

PlaylistScreen::PlaylistScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playlistScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);

    const TextTheme& theme = AppFonts::textDarkTheme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Left: title, grid, the notice that the player sells no content.
    auto* left = new QWidget;
    left->setAttribute(Qt::WA_NoSystemBackground);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(70, 45, 30, 30);
    leftColumn->setSpacing(0);
    leftColumn->addWidget(new HeaderView(QStringLiteral("Playlist"), 0, 0, 0));
    leftColumn->addSpacing(20);
    gridHolder_ = new QWidget;
    gridHolder_->setAttribute(Qt::WA_NoSystemBackground);
    grid_ = new QGridLayout(gridHolder_);
    grid_->setContentsMargins(0, 0, 5, 5);
    grid_->setHorizontalSpacing(15);
    grid_->setVerticalSpacing(15);
    grid_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("playlist.grid"));
    scroll->setWidget(gridHolder_);
    // A resizable widget lets gridHolder_ follow the scroll area's width; with the horizontal bar
    // off, only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Both the viewport and the holder skip filling, so the root's background shows through behind
    // the grid.
    scroll->viewport()->setAutoFillBackground(false);
    gridHolder_->setAutoFillBackground(false);
    leftColumn->addWidget(scroll, 1);
    leftColumn->addSpacing(30);
    auto* noticeTitle = new StyledLabel(loc().notification_title(), theme.titleMedium);
    noticeTitle->setWordWrap(true);
    noticeTitle->setContentsMargins(0, 0, 100, 0);
    leftColumn->addWidget(noticeTitle);
    leftColumn->addSpacing(10);
    auto* noticeBody = new StyledLabel(loc().notification_body(), theme.bodyMedium);
    noticeBody->setWordWrap(true);
    noticeBody->setLineHeight(1.5);
    noticeBody->setContentsMargins(0, 0, 100, 10);
    leftColumn->addWidget(noticeBody);
    // The lambda re-sets the notice texts on each retranslation announcement. The captured labels
    // are widgets of this screen.
    Retranslation::watch(this, [noticeTitle, noticeBody] {
        noticeTitle->setText(loc().notification_title());
        noticeBody->setText(loc().notification_body());
    });
    row->addWidget(left, 5);

    // Right: the web site and the identity to enter there.
    auto* right = new QWidget;
    right->setAttribute(Qt::WA_NoSystemBackground);
    rightColumn_ = new QVBoxLayout(right);
    rightColumn_->setContentsMargins(50, 150, 50, 20);
    rightColumn_->setSpacing(10);
    // The button and the pill link both open the same management page.
    auto* open = dialogButton(loc().open_website(), 0, [this] { openManagementPage(); });
    openWebsite_ = open;
    rightColumn_->addWidget(open);
    websiteLink_ = new WebsiteLink(websiteAddress(), [this] { openManagementPage(); });
    rightColumn_->addWidget(websiteLink_, 0, Qt::AlignHCenter);
    auto* hint = new StyledLabel(loc().to_add_manage(), theme.bodyMedium.withSize(16), Qt::AlignCenter);
    hint->setWordWrap(true);
    rightColumn_->addWidget(hint);
    const TextStyle valueStyle = theme.bodyMedium.withSize(18);
    auto* macLabel = new StyledLabel(loc().mac_address(), theme.bodyMedium.withSize(17), Qt::AlignCenter);
    auto* keyLabel = new StyledLabel(loc().device_key(), theme.bodyMedium.withSize(17), Qt::AlignCenter);
    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(5);
    boxes->addWidget(
        new IdentityBox(macLabel, new CopyTextWidget(globals().macAddress, QStringLiteral("Copied MAC address"), 30, valueStyle)));
    boxes->addWidget(
        new IdentityBox(keyLabel, new CopyTextWidget(globals().deviceKey, QStringLiteral("Copied Device Key"), 35, valueStyle)));
    rightColumn_->addLayout(boxes);
    rightColumn_->addStretch(1);
    Retranslation::watch(this, [open, hint, macLabel, keyLabel] {
        open->setLabel(loc().open_website());
        hint->setText(loc().to_add_manage());
        macLabel->setText(loc().mac_address());
        keyLabel->setText(loc().device_key());
    });
    row->addWidget(right, 3);

    // The overlay is not in a layout; placeOverlay sizes it over the whole screen. It lets mouse
    // events through, so it does not block clicks while it is shown.
    loading_ = new LoadingWidget(80, this);
    loading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    loading_->hide();

    // The single-shot timer ends the connecting state and hides the overlay after kConnectingMs,
    // whatever the selection did meanwhile.
    connectTimer_ = new QTimer(this);
    connectTimer_->setSingleShot(true);
    connectTimer_->setInterval(kConnectingMs);
    connect(connectTimer_, &QTimer::timeout, this, [this] {
        isConnecting_ = false;
        loading_->hide();
    });

    // Arrows and Tab move over the grid of three columns (the add tile last), Enter opens.
    FocusList::Params keys;
    keys.columns = kColumns;
    // Every selection move is copied to selectedIndex_, which onClick and rebuildGrid read.
    keys.onSelected = [this](int index) { selectedIndex_ = index; };
    keys.onActivated = [this](int index) {
        selectedIndex_ = index;
        onClick();
    };
    focus_ = new FocusList(this, std::move(keys));
    FocusRequest::after(this, 0);
    // playlists_ is still empty at this point, so the grid holds only the add tile until the state
    // is bound.
    rebuildGrid();
}

// The timer is stopped first so its timeout lambda cannot run against a screen being torn down.
PlaylistScreen::~PlaylistScreen() { connectTimer_->stop(); }

QString PlaylistScreen::websiteAddress() {
    // A website setting in the app environment replaces the built-in address.
    return appEnv().value(QString::fromLatin1(kWebsiteSetting), QStringLiteral("https://quorvia.example/"));
}

QUrl PlaylistScreen::managementPage() {
    QString base = websiteAddress();
    if (!base.endsWith(u'/')) base += u'/';
    return QUrl(base + QStringLiteral("manage/playlists/"));
}

void PlaylistScreen::openManagementPage() {
    // A failure to open it is not shown.
    UrlLauncher::launch(managementPage());
}

bool PlaylistScreen::event(QEvent* event) {
    // The state holder is found through the screen tree, which this screen joins after it was
    // made.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) bindState();
    if (event->type() == QEvent::Show) reportLater();
    return QWidget::event(event);
}

void PlaylistScreen::bindState() {
    // If no state holder is found yet, bloc_ stays null and the next ParentChange or Show tries
    // again.
    if (bloc_) return;
    bloc_ = BlocProvider::read<PlayListBloc>(this);
    if (!bloc_) return;
    // followState is also called once directly, because listening alone would wait for the next
    // change before the current list shows.
    bloc_->listen(this, [this](const PlayListState&) { followState(); });
    followState();
}

void PlaylistScreen::followState() {
    if (!bloc_) return;
    const PlayListState& state = bloc_->state();
    const QList<PlayListModel> playlists = state.playlistsOrEmpty();
    const QString selectedId = state.selectedPlaylistId.value_or(QString());
    // The lists are compared element by element. Only a real difference rebuilds the tiles; a
    // change of the current playlist alone just re-marks them, which keeps the tiles and their
    // focus.
    const bool listChanged = playlists != playlists_;
    playlists_ = playlists;
    selectedPlaylistId_ = selectedId;
    if (listChanged) {
        // rebuildGrid reads selectedPlaylistId_, set just above, for the current marks and makes
        // its own report.
        rebuildGrid();
        return;
    }
    // Both sizes bound the loop, so a tile list out of step with playlists_ is never overrun.
    for (qsizetype i = 0; i < playlists_.size() && i < tiles_.size(); ++i)
        tiles_[i]->setCurrent(playlists_[i].id == selectedPlaylistId_);
    reportLater();
}

void PlaylistScreen::rebuildGrid() {
    // Focus is recorded before the old tiles go, so it can be handed to the new tile at the
    // selected index.
    const bool hadFocus = std::any_of(tiles_.begin(), tiles_.end(), [](PlaylistItem* t) { return t->hasFocus(); });
    for (PlaylistItem* tile : tiles_) {
        tile->hide();
        // Each old tile is hidden at once so it vanishes from the grid now; deleteLater frees it
        // when control returns to the event loop.
        tile->deleteLater();
    }
    tiles_.clear();
    const int n = static_cast<int>(playlists_.size());
    // i == n makes the add tile. For example, with n = 4, tiles 0 to 2 fill row 0, tile 3 sits at
    // row 1, column 0, and the add tile at row 1, column 1.
    for (int i = 0; i <= n; ++i) {
        PlaylistItem::Params params;
        params.isAdd = i == n;
        if (i < n) {
            params.playlist = playlists_[i];
            params.isCurrent = playlists_[i].id == selectedPlaylistId_;
        }
        params.isSelected = i == selectedIndex_;
        params.onClick = [this, i] {
            selectItem(i);
            onClick();
        };
        auto* tile = new PlaylistItem(std::move(params), gridHolder_);
        tile->setObjectName(QStringLiteral("playlist.tile.%1").arg(i));
        grid_->addWidget(tile, i / kColumns, i % kColumns);
        tiles_.append(tile);
    }
    // selectedIndex_ is read back from FocusList after it takes the new tiles, since the new list
    // may differ in length from the old one.
    focus_->setItems(QList<QWidget*>(tiles_.begin(), tiles_.end()));
    selectedIndex_ = focus_->selectedIndex();
    // Focus is requested only when a tile had it before, so a rebuild never pulls focus away from
    // elsewhere.
    if (hadFocus && selectedIndex_ >= 0) FocusRequest::after(tiles_[selectedIndex_], 0);
    reportLater();
}

// Runs from outside see the playlists shown (the add tile last) and where their tiles are.
void PlaylistScreen::reportLater() {
    if (!RunReport::enabled()) return;
    // The report is written 100 ms later and only if the screen is still visible then; each call
    // schedules its own report.
    QTimer::singleShot(100, this, [this] {
        if (!isVisible()) return;
        QStringList places;
        for (const PlaylistItem* tile : tiles_) places.append(RunReport::place(tile));
        RunReport::write(QStringLiteral("playlists selected=%1 tiles=%2").arg(RunReport::word(selectedPlaylistId_), places.join(u';')));
    });
}

void PlaylistScreen::selectItem(int index) { focus_->select(index); }

void PlaylistScreen::onClick() {
    const int s = selectedIndex_;
    if (s < 0) return;
    // An index past the playlists is the add tile, which opens the editor with no playlist.
    if (s >= playlists_.size()) {
        goToEdit(std::nullopt);
        return;
    }
    const PlayListModel playlist = playlists_[s];
    // The dialog callbacks can run after this screen is gone, so each one checks a QPointer first.
    QPointer<PlaylistScreen> self(this);
    auto* actions = new PlaylistActionView(
        [self, playlist] {
            // isCurrent is evaluated when the action is chosen, so choosing the playlist already
            // in use does nothing.
            if (self) self->changePlaylist(playlist.id, playlist.id == self->selectedPlaylistId_);
        },
        [self, playlist] {
            if (self) self->goToEdit(playlist);
        },
        [self, playlist] {
            if (self) self->showDeleteAlert(playlist);
        });
    Navigator* navigator = Navigator::of(this);
    // Without a navigator nothing takes ownership of the action view, so it is deleted here.
    if (!navigator) {
        delete actions;
        return;
    }
    Navigator::DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 222);  // black at 87 %
    navigator->showDialog(actions, options);
}

void PlaylistScreen::changePlaylist(const QString& id, bool isCurrent) {
    // Nothing happens for the current playlist or before the screen is bound.
    if (isCurrent || !bloc_) return;
    isConnecting_ = true;
    // The overlay is sized before it is shown and raised above both columns.
    placeOverlay();
    loading_->show();
    loading_->raise();
    // The selection loads the playlist's catalogues and then moves the current mark; it is not
    // awaited, and the mark goes after a fixed time whatever happened.
    if (MyApp* root = MyApp::of(this)) bloc_->selectPlayList(root, id, false);
    // start on a running timer restarts it, so a second switch gets the full interval again.
    connectTimer_->start();
}

void PlaylistScreen::goToEdit(const std::optional<PlayListModel>& playlist) {
    UtilRepository& util = getIt().get<UtilRepository>();
    // An empty optional, meaning a new playlist, passes both refusals.
    if (playlist && playlist->isDemo) {
        util.showToast(this, loc().cant_edit_demo());
        return;
    }
    if (playlist && playlist->isProtected) {
        util.showToast(this, QStringLiteral("Disabled to edit playlist"));
        return;
    }
    UtilRepository::AlertDialogStyle style;
    style.titleStyle = AppFonts::textDarkTheme().headlineMedium;
    style.contentPadding = QMargins(30, 10, 30, 10);
    // The dialog title depends on whether a playlist is given: edit for an existing one, add
    // otherwise.
    util.showAlertDialog(new EditPlaylistWidget(playlist), this,
                         playlist ? loc().str_edit_playlist() : loc().add_playlist(), 450, 500, style);
}

void PlaylistScreen::showDeleteAlert(const PlayListModel& playlist) {
    UtilRepository& util = getIt().get<UtilRepository>();
    if (playlist.isDemo) {
        util.showToast(this, loc().cant_delete_demo());
        return;
    }
    QPointer<PlaylistScreen> self(this);
    // deletePlaylist runs only when the user confirms, and only while the screen still exists.
    util.showYesNoAlertDialog(
        this,
        [self, playlist] {
            if (self) self->deletePlaylist(playlist);
        },
        loc().delete_playlist_desc(), loc().delete_playlist(), 250);
}

// The playlist is taken by value so it stays valid across the co_await, even after the screen is
// gone.
QCoro::Task<> PlaylistScreen::deletePlaylist(PlayListModel playlist) {
    UtilRepository& util = getIt().get<UtilRepository>();
    QPointer<PlaylistScreen> self(this);
    // The root outlives this screen: the list is updated, the message shown and the restart
    // made also when the user left the screen meanwhile.
    QPointer<MyApp> root = MyApp::of(this);
    // The progress page shows before the await and closes after it, whatever the outcome.
    const PageHandle progress = util.showProgressing(this);
    const bool deleted = co_await getIt().get<PlaylistRepository>().deletePlaylist(root.data(), playlist.id);
    progress.close();
    // The toast goes on the screen if it still exists, otherwise on the root.
    QWidget* context = self ? static_cast<QWidget*>(self.data()) : root.data();
    util.showToast(context, deleted ? QStringLiteral("Success to delete playlist")
                                    : QStringLiteral("Failed to delete  playlist"));
    if (!root) co_return;
    QPointer<PlayListBloc> bloc = BlocProvider::read<PlayListBloc>(root.data());
    // The check handed to SplashRestart is evaluated later through a weak pointer. It is true only
    // while the state holder exists and holds no playlists.
    SplashRestart::queue(root.data(), kRestartDelayMs,
                         [bloc] { return bloc && bloc->state().playlistsOrEmpty().isEmpty(); });
}

// The overlay always covers the whole screen, so this is repeated on each resize and before every
// show.
void PlaylistScreen::placeOverlay() { loading_->setGeometry(rect()); }

void PlaylistScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeOverlay();
    // The right column's top margin is recomputed on every resize: 200 in full screen, otherwise
    // 150.
    rightColumn_->setContentsMargins(50, UtilRepository::isFullScreen(this) ? 200 : 150, 50, 20);
}
