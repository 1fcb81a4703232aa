/*
 * Builds the application root widget. It settles the run's start language from storage or the
 * system locale, creates the navigator and seven state holders, provides them to its widget tree,
 * and connects static hooks of CategoryItem and SearchView to the content state. start places the
 * root in the engine's container, registers the content screens and the home hand-over, and then
 * opens the splash screen. applyLanguage runs once in the constructor and again on every
 * localization state change; only the later runs announce retranslation. A process-wide weak
 * pointer holds the last started root for current and of.
 */
#include "views/my_app.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/notification/notification_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "blocs/user/user_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/host/engine_view.h"
#include "platform/ui/navigator.h"
#include "platform/ui/retranslation.h"
#include "platform/runtime/service_locator.h"
#include "repositories/home_hand_over.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/search_view.h"
#include "shared/extensions/app_localizations_x.h"
#include "views/content_screen_registry.h"
#include "views/home_screen.h"
#include "views/playlist_expiry.h"
#include "views/splash_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// This is the storage key that holds the run's start language.
const QString kLanguageCodeKey = QStringLiteral("language-code");

// The function-local QPointer turns null when the root is destroyed, so current returns nullptr
// afterwards instead of a dangling pointer.
QPointer<MyApp>& root() {
    static QPointer<MyApp> app;
    return app;
}

// Scroll bars of every list: a slim white thumb at 60 % opacity on no track.
const char* kScrollBarStyle = R"(
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }
QScrollBar::handle:vertical { background: rgba(255, 255, 255, 153); border-radius: 4px; min-height: 24px; }
QScrollBar::handle:horizontal { background: rgba(255, 255, 255, 153); border-radius: 4px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)";
}  // namespace

const QStringList& MyApp::languageCodes() {
    static const QStringList codes = {
        QStringLiteral("ar"), QStringLiteral("fr"), QStringLiteral("pt_BR"), QStringLiteral("es"), QStringLiteral("th"),
        QStringLiteral("tr"), QStringLiteral("el"), QStringLiteral("sk"),    QStringLiteral("da"), QStringLiteral("en"),
        QStringLiteral("it"), QStringLiteral("sr"), QStringLiteral("hi"),    QStringLiteral("de"), QStringLiteral("he"),
        QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("sq"),    QStringLiteral("bg"), QStringLiteral("uk"),
        QStringLiteral("nl"), QStringLiteral("id"), QStringLiteral("ru"),    QStringLiteral("sv"), QStringLiteral("zh"),
    };
    return codes;
}

QString MyApp::startLanguage(const QString& storedCode, const QLocale& system) {
    // The match ignores case, so a stored "PT_br" counts as offered.
    const auto offered = [](const QString& code) { return languageCodes().contains(code, Qt::CaseInsensitive); };
    // A stored code that is offered is returned as stored, without lowercasing; currentCode
    // lowercases it later. A stored code that is not offered, such as "xx", gives "en".
    if (!storedCode.isEmpty()) return offered(storedCode) ? storedCode : QStringLiteral("en");
    // The system's language without its region: a Brazilian system gets "pt"; the Brazilian
    // texts are chosen in the settings.
    const QString system639 = QLocale::languageToCode(system.language(), QLocale::ISO639Part1);
    // The C locale and a language with no two-letter code both fall back to English.
    if (system639.isEmpty() || system.language() == QLocale::C) return QStringLiteral("en");
    // For example, a German system gives "de", and a Brazilian system gives "pt" because the
    // region is already dropped.
    return offered(system639) ? system639.toLower() : QStringLiteral("en");
}

// The storage reference is bound from the service locator, so StorageRepository must be registered
// there before the root is constructed.
MyApp::MyApp(QWidget* parent) : QWidget(parent), storage_(getIt().get<StorageRepository>()) {
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QStringLiteral("Quorvia Player"));
    // Qt's own right-to-left translations must not turn the layout around.
    setLayoutDirection(Qt::LeftToRight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF0E1018));
    setPalette(p);
    // A style sheet set on the root cascades to every widget below it, which is how every list
    // gets these scroll bars.
    setStyleSheet(QString::fromLatin1(kScrollBarStyle));

    // The start language, once per run.
    const QString stored = storage_.getCoreData(kLanguageCodeKey);
    startCode_ = startLanguage(stored, QLocale::system());
    // Only a first run writes the key. A stored code that is not offered stays stored as it is,
    // while startCode_ is English.
    if (stored.isEmpty()) storage_.saveCoreData(kLanguageCodeKey, startCode_);

    navigator_ = new Navigator(this);
    Navigator::setRoot(navigator_);

    // Each state holder is parented to the root so that it is deleted with it. Only
    // LocalizationBloc gets the store.
    localization_ = new LocalizationBloc(&storage_);
    localization_->setParent(this);
    playList_ = new PlayListBloc;
    playList_->setParent(this);
    episods_ = new EpisodsBloc;
    episods_->setParent(this);
    user_ = new UserBloc;
    user_->setParent(this);
    content_ = new ContentBloc;
    content_->setParent(this);
    theme_ = new ThemeBloc;
    theme_->setParent(this);
    notification_ = new NotificationBloc;
    notification_->setParent(this);
    // These registrations are what BlocProvider::read finds when it walks up from any widget below
    // this root.
    BlocProvider::provide(this, localization_);
    BlocProvider::provide(this, playList_);
    BlocProvider::provide(this, episods_);
    BlocProvider::provide(this, user_);
    BlocProvider::provide(this, content_);
    BlocProvider::provide(this, theme_);
    BlocProvider::provide(this, notification_);

    // The expiry tracker is built on the user state holder and is owned by the root.
    expiry_ = new PlaylistExpiry(user_, this);

    // Category rows show the loaded catalogues' counts, and search fields without a
    // handler of their own read and write the content state's search texts.
    QPointer<ContentBloc> content = content_;
    CategoryItem::setCountSource([content]() -> CatalogueCounts { return content ? content->state().counts : CatalogueCounts(); });
    SearchView::setContentSearch({[content](bool isItemSearch, const QString& text) {
                                      if (content) content->searchTitle(isItemSearch, text);
                                  },
                                  [content](bool isItemSearch) {
                                      if (!content) return QString();
                                      return isItemSearch ? content->state().searchTitle
                                                          : content->state().secondSearchTitle;
                                  }});

    // This is called before listening, with appliedCode_ still empty, so the start language takes
    // effect through the first-call path before any screen exists.
    applyLanguage();
    localization_->listen(this, [this](const LocalizationState&) { applyLanguage(); });
}

MyApp::~MyApp() {
    // The static hooks are cleared so that no later caller reaches lambdas bound to this root.
    CategoryItem::setCountSource({});
    SearchView::setContentSearch({});
}

QString MyApp::currentCode() const {
    const QString selected = localization_->state().selectedCode;
    // selectedCode is empty until a language is chosen in this run. Lowercasing makes the
    // comparison in applyLanguage ignore case; for example, "pt_BR" becomes "pt_br".
    return (selected.isEmpty() ? startCode_ : selected).toLower();
}

void MyApp::applyLanguage() {
    const QString code = currentCode();
    // State updates that leave the language unchanged return here and cost nothing.
    if (code == appliedCode_) return;
    // currentCode never returns an empty string, so first is true only on the call from the
    // constructor.
    const bool first = appliedCode_.isEmpty();
    appliedCode_ = code;
    // The selection itself already made its texts current; the start language is made so here.
    if (first) LocalizationBloc::applyLanguage(code);
    // The default locale governs number and date formatting for QLocale objects made afterwards.
    QLocale::setDefault(LocalizationBloc::localeOf(code));
    // The direction is forced back to left to right after every change, whatever the language's
    // own direction.
    setLayoutDirection(Qt::LeftToRight);
    // On the first call no screen exists yet, so there is nothing to retranslate and no event to
    // send.
    if (first) return;
    // Every screen re-reads its texts; the pages stay where they are.
    Retranslation::announce();
    // Qt's own controls relabel on their event (only sent by Qt when a Qt translation changed).
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event synchronously, to this root only.
    QCoreApplication::sendEvent(this, &change);
}

MyApp* MyApp::start() {
    QWidget* container = EngineView::container();
    auto* layout = container->layout();
    // An existing container layout is reused. Otherwise a margin-free, spacing-free column is made
    // so the root fills the container.
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto* app = new MyApp(container);
    layout->addWidget(app);
    // The root is remembered so that current and of can find it from anywhere.
    root() = app;
    container->window()->setWindowTitle(QStringLiteral("Quorvia Player"));
    // Start-up measurements may shorten the hand-over wait (QV_HOME_DELAY_MS) to see the
    // road's own cost.
    bool delaySet = false;
    // delaySet becomes true only when the variable is set and parses as an integer. A negative
    // value is ignored; for example, "0" removes the wait, and "abc" keeps the repository's
    // default.
    const int delay = qEnvironmentVariableIntValue("QV_HOME_DELAY_MS", &delaySet);
    if (delaySet && delay >= 0) getIt().get<PlaylistRepository>().setHomeDelay(std::chrono::milliseconds(delay));
    // Content screens are registered before the splash opens, so the first navigation already
    // finds them.
    ContentScreenRegistry::registerAll();
    // The first playlist selection of a run ends on the home screen.
    HomeHandOver::setOpener([](QObject* context) {
        // replaceAll makes the home screen the only page, which drops the playlist pages beneath
        // it.
        Navigator* navigator = Navigator::of(qobject_cast<QWidget*>(context));
        if (navigator) navigator->replaceAll(new HomeScreen);
    });
    // The splash opens last, after all hooks and registrations are in place.
    app->openSplash();
    return app;
}

void MyApp::openSplash() { navigator_->replaceAll(new SplashScreen); }

MyApp* MyApp::current() { return root(); }

MyApp* MyApp::of(const QObject* context) {
    // The walk starts at context itself, so passing the root returns it. The nearest enclosing
    // MyApp wins.
    for (const QObject* o = context; o; o = o->parent()) {
        if (auto* app = qobject_cast<const MyApp*>(o)) return const_cast<MyApp*>(app);
    }
    // With no enclosing root, this returns the last started one, or nullptr once that one is
    // destroyed.
    return current();
}
