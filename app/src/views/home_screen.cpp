/*
 * Builds the home screen: a BackgroundWidget frame around a body that holds the content area and
 * the side menu above it. Menu clicks go to onClick, which after a short pause calls applyEntry to
 * pick a content kind. showContent builds that screen with only the callbacks it uses, and
 * setContentView swaps it in. Most changes end in rebuild, which pushes the stored fields to the
 * frame and menu and then places the layers. Escape and window-close requests go through onExit to
 * the exit question. With QV_REPORT_HOME set, menu positions and load results are written to
 * standard output.
 */
#include "views/home_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "platform/runtime/service_locator.h"
#include "platform/host/window_close_interception.h"
#include "repositories/content_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "views/contents_screen.h"
#include "views/exit_question.h"
#include "views/my_app.h"
#include "views/playlist_expiry.h"
#include "views/splash_screen.h"
#include "views/widgets/account_info_view.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/home_menu_btn.h"
#include "views/widgets/home_menu_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
using Kind = HomeContentScreens::Kind;

// A screen that has not been built shows as an empty content area.
QWidget* emptyContent() {
    // A stand-alone widget with no background, so the home background shows through the empty
    // area.
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("home.emptyContent"));
    empty->setAttribute(Qt::WA_NoSystemBackground);
    return empty;
}
}  // namespace

HomeScreen::HomeScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeScreen"));
    // The screen holds the focus itself (for its key listener) until a content screen takes it,
    // but never takes it by a click: a click on a menu tile, on the menu's background or on the
    // title bar leaves the keys with the content screen that has them (and the dialog the click
    // opens gives them back there).
    setFocusPolicy(Qt::NoFocus);

    // body_ has no layout: placeLayers positions the content area and the menu by hand, with the
    // menu overlapping the content.
    body_ = new QWidget;
    contentArea_ = new QWidget(body_);
    contentArea_->setObjectName(QStringLiteral("home.contentArea"));
    auto* contentLayout = new QVBoxLayout(contentArea_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // The first callback follows the menu's expand and collapse; the second folds the menu and
    // handles the chosen entry.
    menu_ = new HomeMenuView(
        [this](bool expanded) {
            isMenuExpanded_ = expanded;
            rebuild();
        },
        [this](int index) {
            isMenuExpanded_ = false;
            onClick(index);
        },
        body_);

    BackgroundWidget::Params params;
    params.body = body_;
    params.backgroundImage = backgroundImage_;
    frame_ = new BackgroundWidget(params, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    // A body resize must place the layers again.
    body_->installEventFilter(this);

    // Debounces covers: each setCoverImage restarts the timer. On timeout the last URL is applied
    // only on the search, home, series and catch-up entries, and the pending cover is cleared in
    // any case.
    coverTimer_ = new QTimer(this);
    coverTimer_->setSingleShot(true);
    coverTimer_->setInterval(kCoverDelayMs);
    connect(coverTimer_, &QTimer::timeout, this, [this] {
        const int i = currentIndex_;
        if (i == HomeMenuView::search || i == HomeMenuView::home || i == HomeMenuView::series ||
            i == HomeMenuView::catchUp) {
            coverImage_ = timerCover_;
            rebuild();
        }
        pendingCover_ = QString();
    });

    // A press anywhere in the content area folds the menu back.
    qApp->installEventFilter(this);

    scheduleAfterFirstLayout(this);
    // Only the exact value "1" marks a store build; a missing variable counts as "0".
    globals().isStoreBuild = appEnv().value(QStringLiteral("IS_BUILD_FOR_STORE"), QStringLiteral("0")) == u"1";

    // A language change redraws the menu and background with the new texts.
    Retranslation::watch(this, [this] { rebuild(); });

    new KeyListener(this, [this](const QKeyEvent& event) {
        if (event.key() == Qt::Key_Escape) {
            onExit();
        } else if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && isExitAsked_) {
            ExitQuestion::quit(0);
        }
    });
    FocusRequest::after(this, 0);

    QPointer<HomeScreen> self(this);
    // Closing the window asks the exit question instead; once this screen is gone, the question
    // opens with no context widget.
    WindowCloseInterception::setCloseRequestHandler([self] {
        if (self) self->onExit();
        else ExitQuestion::ask(nullptr);
        return false;
    });

    // The home entry's latest-items screen is shown first.
    showContent(Kind::latest);
    rebuild();
}

HomeScreen::~HomeScreen() {
    coverTimer_->stop();
}

// Each callback holds a QPointer and does nothing once the screen is gone, except onChangeScreen:
// it deletes the screen handed to it, since nothing else would own it.
HomeCallbacks HomeScreen::callbacks() {
    QPointer<HomeScreen> self(this);
    HomeCallbacks c;
    c.setCoverImage = [self](const QString& url) {
        if (self) self->setCoverImage(url);
    };
    c.onChangeScreen = [self](QWidget* screen) {
        if (!self) {
            delete screen;
            return;
        }
        self->setContentView(screen, std::nullopt);
        self->rebuild();
    };
    c.onFullScreenToggle = [self] {
        if (!self) return;
        // Each call flips the menu's visibility, so entering and leaving full screen must come in
        // pairs.
        self->isMenuVisible_ = !self->isMenuVisible_;
        self->rebuild();
    };
    c.enableKeyboard = [self] {
        if (self) self->enableKeyboard();
    };
    return c;
}

void HomeScreen::showContent(Kind kind, ContentsType contentType) {
    // The kind already shown is kept. A catalogue only switches between movies and series, and a
    // second click on any other entry leaves its screen as it is.
    if (contentView_ && contentKind_ == kind) {
        if (auto* contents = qobject_cast<ContentsScreen*>(contentView_.data())) contents->setContentType(contentType);
        return;
    }
    // Each screen gets the callbacks it has a use for, and no others.
    const HomeCallbacks all = callbacks();
    HomeCallbacks given;
    switch (kind) {
    case Kind::search:
        given.onChangeScreen = all.onChangeScreen;
        given.onFullScreenToggle = all.onFullScreenToggle;  // for the live TV screen it hands over
        break;
    case Kind::latest:
        given.enableKeyboard = all.enableKeyboard;
        given.setCoverImage = all.setCoverImage;
        break;
    case Kind::channels: given.onFullScreenToggle = all.onFullScreenToggle; break;
    case Kind::catalogue:
        given.setCoverImage = all.setCoverImage;
        given.onChangeScreen = all.onChangeScreen;
        break;
    default: break;
    }
    QWidget* view = nullptr;
    // Catalogues always get the ContentsScreen wrapper; the registry only supplies the screen
    // inside it.
    if (kind == Kind::catalogue) {
        view = new ContentsScreen(contentType, given);
    } else {
        HomeContentScreens::Args args;
        args.callbacks = given;
        args.contentType = contentType;
        view = HomeContentScreens::create(kind, args);
    }
    // With no factory, an empty widget is shown, so contentView_ is never null after showContent.
    setContentView(view ? view : emptyContent(), kind);
}

// Screens handed over through onChangeScreen come with no kind, so any later showContent builds a
// new screen instead of reusing them.
void HomeScreen::setContentView(QWidget* view, std::optional<Kind> kind) {
    if (view == contentView_) return;
    if (contentView_) {
        // Deleted on the next turn: its pending replies stop here.
        PageGuard::closeAll(contentView_);
        contentView_->hide();
        contentView_->deleteLater();
    }
    contentView_ = view;
    contentKind_ = kind;
    if (view) {
        contentArea_->layout()->addWidget(view);
        // Lists of every content screen can be dragged with the mouse as well.
        UtilRepository::setScrollBehavior(view);
        view->show();
    }
}

void HomeScreen::onClick(int index) {
    // The account dialog opens over the current screen without changing the selected entry.
    if (index == HomeMenuView::account) {
        showAccountInfo();
        rebuild();
        return;
    }
    if (auto* content = BlocProvider::read<ContentBloc>(this)) {
        content->clearSearch(false);
        content->clearSearch(true);
    }
    // The entry applies after kClickPauseMs; with this as the context, nothing runs if the screen
    // is destroyed first.
    QTimer::singleShot(kClickPauseMs, this, [this, index] { applyEntry(index); });
}

void HomeScreen::applyEntry(int index) {
    // Cover and background are reset before each entry; the playlist entry then sets its own
    // background.
    currentIndex_ = index;
    coverImage_.clear();
    backgroundImage_ = QString::fromLatin1(kDefaultBackground);
    switch (index) {
    case HomeMenuView::search: showContent(Kind::search); break;
    case HomeMenuView::home: showContent(Kind::latest); break;
    case HomeMenuView::liveTv: showContent(Kind::channels); break;
    case HomeMenuView::movies: showContent(Kind::catalogue, ContentsType::movie); break;
    case HomeMenuView::series: showContent(Kind::catalogue, ContentsType::series); break;
    case HomeMenuView::catchUp: showContent(Kind::catchUp); break;
    case HomeMenuView::playlist:
        showContent(Kind::playlists);
        backgroundImage_ = QString::fromLatin1(kPlaylistBackground);
        break;
    case HomeMenuView::reload:
        getIt().get<ContentRepository>().clearLocalContentsData();
        // The splash screen synchronises the device and loads the playlist again; this screen
        // closes with it.
        if (Navigator* navigator = Navigator::of(this)) navigator->replaceAll(new SplashScreen);
        // No rebuild: the splash screen replaces every page, this one included.
        return;
    case HomeMenuView::settings: showContent(Kind::settings); break;
    default: break;
    }
    rebuild();
}

void HomeScreen::setCoverImage(const QString& url) {
    // With no cover pending, the new one shows at once; further covers within the delay wait for
    // the timer, which applies only the last.
    if (!pendingCover_) {
        coverImage_ = url;
        rebuild();
    }
    if (url != pendingCover_) pendingCover_ = url;
    timerCover_ = url;
    coverTimer_->start();
}

void HomeScreen::onExit() {
    // isExitAsked_ keeps Escape and window-close requests from asking twice.
    if (isExitAsked_) return;
    const PageHandle question = ExitQuestion::ask(this);
    // When ask returns a closed handle, nothing is marked as asked.
    if (!question.isOpen()) return;
    isExitAsked_ = true;
    QPointer<HomeScreen> self(this);
    // Closing the question by any answer allows the next ask.
    question.onClosed(this, [self] {
        if (self) self->isExitAsked_ = false;
    });
}

PageHandle HomeScreen::showAccountInfo() {
    // The expiry as it is now: a selection may have changed it since the last rebuild.
    refreshPlaylistExpiry();
    auto* view = new AccountInfoView(globals().macAddress, globals().deviceKey, playlistExpiry_);
    Navigator::DialogOptions options;
    options.barrierColor = QColor::fromRgba(0xEA000000);
    options.barrierDismissible = true;
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        // Without a navigator the view is deleted here and an empty handle is returned.
        delete view;
        return PageHandle();
    }
    return navigator->showDialog(view, options);
}

void HomeScreen::refreshPlaylistExpiry() {
    const MyApp* app = MyApp::of(this);
    // Without a MyApp above this screen, the text is what PlaylistExpiry gives for an empty
    // string.
    playlistExpiry_ = app ? app->playlistExpiry().text() : PlaylistExpiry::format(QString());
}

// Pushes every stored field to the frame and the menu; most state changes end here.
void HomeScreen::rebuild() {
    refreshPlaylistExpiry();
    frame_->setCoverImage(coverImage_);
    frame_->setBackgroundImage(backgroundImage_);
    menu_->setSelectedIndex(currentIndex_);
    menu_->setExpanded(isMenuExpanded_);
    menu_->setHasUpdate(globals().hasUpdate);
    menu_->setVisible(isMenuVisible_);
    placeLayers();
}

void HomeScreen::placeLayers() {
    const QSize size = body_->size();
    const int left = isMenuVisible_ ? kMenuInset : 0;
    // With the menu visible, the content starts after kMenuInset; its width is whatever remains
    // before kRightInset, never below 0.
    contentArea_->setGeometry(left, 0, qMax(0, size.width() - left - kRightInset), size.height());
    menu_->setLarge(UtilRepository::isFullScreen(this));
    // The menu keeps its width, takes the full body height and is raised above the content area.
    menu_->resize(menu_->width(), size.height());
    menu_->raise();
    reportMenuLater();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_ && event->type() == QEvent::Resize) {
        // The menu widens and narrows in steps: runs from outside wait for it to settle.
        reportMenuLater();
    } else if (watched == body_ && event->type() == QEvent::Resize) {
        placeLayers();
    } else if (event->type() == QEvent::MouseButtonPress && isMenuExpanded_ && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == contentArea_ || contentArea_->isAncestorOf(widget)) {
            isMenuExpanded_ = false;
            rebuild();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Runs once after the first layout: the load report, then the update question when an update is
// known.
void HomeScreen::afterFirstLayout() {
    reportWhenLoaded();
    if (!globals().hasUpdate) return;
    QString description = loc().update_descr();
    // "@version" in the translated text becomes the latest version number.
    description.replace(QStringLiteral("@version"), globals().latestVersion);
    QPointer<HomeScreen> self(this);
    getIt().get<UtilRepository>().showYesNoAlertDialog(
        this,
        [self] {
            if (!self) return;
            getIt().get<UtilRepository>().updateApp(self.data());
        },
        description, loc().update_title(), kUpdateQuestionHeight);
}

// The end-to-end runs click the menu's tiles where the program says they are (screen
// coordinates of each entry's tile, in HomeMenuView::Entry order), once the layout settled and
// again whenever it moves them.
void HomeScreen::reportMenuLater() {
    // A zero-delay timer lets the pending layout finish before positions are read.
    if (qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !menu_->isVisible()) return;
        QStringList tiles;
        for (int i = 0; i < HomeMenuView::count; ++i) {
            const HomeMenuBtn* button = menu_->button(i);
            // A missing button drops this report; the next layout change tries again.
            if (!button) return;
            const QPoint at = button->mapToGlobal(QPoint(0, 0));
            tiles.append(QStringLiteral("%1,%2,%3").arg(at.x()).arg(at.y()).arg(button->tileSize()));
        }
        const QString line = QStringLiteral("qv: menu selected=%1 expanded=%2 width=%3 tiles=%4\n")
                                 .arg(QString::number(currentIndex_), QString::number(isMenuExpanded_ ? 1 : 0),
                                      QString::number(menu_->width()), tiles.join(u';'));
        // A line equal to the last one written is not written again.
        if (line == reportedMenu_) return;
        reportedMenu_ = line;
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}

// Start-up measurements and the end-to-end run watch the program reach this screen with the
// catalogues of the selected playlist (QV_REPORT_HOME=1; "exit" also ends the program there).
void HomeScreen::reportWhenLoaded() {
    // With "exit", the program ends right after the catalogue line is written.
    const QByteArray mode = qgetenv("QV_REPORT_HOME");
    if (mode.isEmpty()) return;
    std::fputs("qv: home\n", stdout);
    std::fflush(stdout);
    reportMenuLater();
    ContentBloc* content = BlocProvider::read<ContentBloc>(this);
    if (!content) return;
    // Returns true only once loading has ended, as LOADED or FAILED; the line shows which, with
    // the three counts.
    auto report = [mode](const ContentState& state) {
        if (state.status != ContentProcessStatus::LOADED && state.status != ContentProcessStatus::FAILED) return false;
        std::fprintf(stdout, "qv: catalogues %s movies=%lld series=%lld channels=%lld\n",
                     state.status == ContentProcessStatus::LOADED ? "loaded" : "failed",
                     static_cast<long long>(state.movies.size()), static_cast<long long>(state.series.size()),
                     static_cast<long long>(state.channels.size()));
        std::fflush(stdout);
        if (mode == "exit") ExitQuestion::quit(0);
        return true;
    };
    // When loading has already ended, one report is enough; otherwise `once` owns the listening
    // and is deleted after the first final state.
    if (report(content->state())) return;
    auto* once = new QObject(this);
    content->listen(once, [once, report](const ContentState& state) {
        if (report(state)) once->deleteLater();
    });
}
