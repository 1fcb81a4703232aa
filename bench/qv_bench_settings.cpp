// The settings screen on a panel account with 5,000 categories of each kind (40,000 channels,
// so that hardly a category is left empty and dropped), on the offscreen platform inside the
// application root and the home screen:
//
//   hidden_categories_open  Enter on "Hide Live Categories" to the first painted frame of the
//                           page's list (the dialog made, its rows laid out and drawn)
//   language_switch         a click on the language page's OK to the settings screen painted
//                           again in the new language (the store written, every open screen
//                           relabelled), German and English in turn
//
// Medians of several runs, after one warm-up run each.
#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/header_view.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "views/content_screen_registry.h"
#include "views/home_screen.h"
#include "views/my_app.h"
#include "views/setting/setting_screen.h"
#include "views/setting/widgets/setting_language_widget.h"
#include "views/widgets/home_menu_view.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Each measured loop runs kRuns + 1 times and drops pass 0 as the warm-up, so 9 samples reach the
// median, which is the 5th of them once sorted.
constexpr int kRuns = 9;

// Ends the whole process with status 1 after printing the reason, so calls deep inside a
// measurement need no error path back to main().
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "qv-bench-settings: %s\n", what);
    std::exit(1);
}

// Drives a coroutine to its end on a nested event loop. If the task completes during the first
// call, done is already true and exec() is skipped, because a quit() issued before exec() would
// not stop it.
void run(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    auto runner = [](QCoro::Task<> t, bool& finished, QEventLoop& l) -> QCoro::Task<> {
        co_await t;
        finished = true;
        l.quit();
    };
    auto running = runner(std::move(task), done, loop);
    if (!done) loop.exec();
}

// Keeps delivering events for `ms` milliseconds, so posted input, timers, scrolls and paints go
// ahead while the benchmark waits.
void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Checks `condition` before each batch of events of at most 5 ms. It returns true at once if the
// condition already holds, and false only once more than `ms` has passed without it holding.
bool waitUntil(const std::function<bool()>& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Milliseconds from `act` (which posts the input event) to the first paint of a widget that
// `painted` accepts.
class PaintClock : public QObject {
public:
    // The clock starts just before `act`, so the figure includes queueing and delivering the
    // posted input. The filter is application-wide and is only installed for the duration of one
    // measurement.
    double measure(const std::function<void()>& act, std::function<bool(QWidget*)> painted) {
        painted_ = std::move(painted);
        done_ = false;
        qApp->installEventFilter(this);
        clock_.start();
        act();
        // A missing frame ends the program rather than returning a sentinel time.
        if (!waitUntil([this] { return done_; }, 10000)) fail("no frame painted");
        qApp->removeEventFilter(this);
        return ms_;
    }

protected:
    // The filter sees the paint event before the widget handles it, so ms_ marks the start of the
    // first matching paint. It returns false, so no event is ever swallowed, and done_ keeps later
    // paints from overwriting the sample.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            painted_(static_cast<QWidget*>(watched))) {
            ms_ = clock_.nsecsElapsed() / 1e6;
            done_ = true;
        }
        return false;
    }

private:
    std::function<bool(QWidget*)> painted_;
    QElapsedTimer clock_;
    bool done_ = false;
    double ms_ = 0;
};

QString startStandin(QProcess& process) {
    process.setWorkingDirectory(qvbench::sourceDir());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("tools/standin/standin.py"), QStringLiteral("--port"), QStringLiteral("0"),
                   QStringLiteral("--quiet"), QStringLiteral("--time-limit"), QStringLiteral("900"),
                   QStringLiteral("--panel-account"),
                   QStringLiteral("big:pw:categories=5000,movies=20000,series=10000,channels=40000")});
    QByteArray line;
    while (!line.contains('\n') && process.waitForReadyRead(30000)) line += process.readAll();
    // The first line must read "listening X"; mid(10) drops that 10-character prefix and trimmed()
    // the newline, leaving X as the base address.
    if (!line.startsWith("listening ")) fail("the stand-in did not start");
    return QString::fromLatin1(line.mid(10).trimmed());
}

void postKey(QWidget* target, int key) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Posts a press and a release at the widget's centre, giving both local and global positions. The
// release reports NoButton as the held buttons, since none is down after it.
void postClick(QWidget* target) {
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    // An explicitly chosen platform is left untouched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) fail("no temporary folder");
    // Local data lives in a fresh temporary folder, so every run starts from an empty store.
    globals().localDataPath = dir.path();
    AppFonts::loadBundledFonts(AppEnv::dataFolder());
    if (!appEnv().load(AppEnv::defaultPath())) fail("no .env in the data folder");

    getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
    getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
    getIt().registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
    getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
    getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
    // Fetching the storage creates the lazy singleton, which must be initialised before anything
    // else reads it.
    StorageRepository& storage = getIt().get<StorageRepository>();
    run(storage.initCoreStorage());
    bool opened = false;
    run([&]() -> QCoro::Task<> { opened = co_await storage.initDataStroage(QStringLiteral("1")); }());
    if (!opened) fail("cannot open the data box");
    // Starting in English gives the language loop a known state: its first switch, on pass 0, goes
    // to German.
    storage.saveCoreData(QStringLiteral("language-code"), QStringLiteral("en"));

    QProcess standin;
    const QString base = startStandin(standin);
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("big"), QStringLiteral("pw"));

    ContentScreenRegistry::registerAll();
    auto* root = new MyApp;
    root->resize(1300, 800);
    root->show();
    auto* home = new HomeScreen;
    root->navigator()->replaceAll(home);
    ContentBloc& content = root->contentBloc();
    content.loadContents();
    if (!waitUntil([&] { return content.state().status == ContentProcessStatus::LOADED; }, 120000))
        fail("the catalogues did not load");
    const qsizetype categories = content.state().channelCategories.size();
    // Categories left empty are dropped, so this only checks that at least 4000 of the 5000
    // survive and the list is large.
    if (categories < 4000) fail("fewer live categories than expected");

    // The settings screen appears inside the home screen's content view. The wait polls for it and
    // keeps the pointer once the cast succeeds.
    home->onClick(HomeMenuView::settings);
    SettingScreen* screen = nullptr;
    if (!waitUntil([&] { return (screen = qobject_cast<SettingScreen*>(home->contentView())) != nullptr; }, 5000))
        fail("no settings screen");
    spin(300);

    PaintClock clock;
    // Hidden live categories: Enter on the focused entry, to the list's first frame.
    std::vector<double> open;
    for (int i = 0; i <= kRuns; ++i) {
        // Focus is set again on every pass because closing the dialog can move it.
        screen->changeFocus(SettingScreen::entryHideLive);
        if (!waitUntil([&] { return screen->entry(SettingScreen::entryHideLive)->hasFocus(); }, 3000))
            fail("the entry did not take the focus");
        // Any widget whose parent is named "lockCategoryList.rows" counts, so the first row
        // painted ends the sample.
        const double ms = clock.measure([&] { postKey(screen->entry(SettingScreen::entryHideLive), Qt::Key_Return); },
                                        [](QWidget* w) {
                                            return w->parentWidget() &&
                                                   w->parentWidget()->objectName() == u"lockCategoryList.rows";
                                        });
        if (i > 0) open.push_back(ms);
        // The dialog is closed and given 150 ms to go away, so each pass opens a fresh one.
        screen->lastDialog().close();
        spin(150);
    }

    // Language: German and English in turn, from OK to the settings screen painted in it.
    std::vector<double> language;
    for (int i = 0; i <= kRuns; ++i) {
        // German on even passes and English on odd ones. Of the 9 kept passes (1 to 9), 5 switch
        // to English and 4 to German.
        const bool german = i % 2 == 0;
        screen->onClick(SettingScreen::entryChangeLanguage);
        auto* page = qobject_cast<SettingLanguageWidget*>(screen->lastDialog().page()->findChild<SettingLanguageWidget*>());
        if (!page) fail("no language page");
        spin(400);  // the opening scroll
        // The indices select the entries that the currentCode() check below expects to yield "de"
        // and "en".
        page->selectItem(german ? 7 : 5);
        spin(100);
        postKey(QApplication::focusWidget(), Qt::Key_Return);
        spin(50);
        const QString expected = german ? QStringLiteral("Einstellungen") : QStringLiteral("Settings");
        // Only a paint of the header title already showing the new word counts, so repaints with
        // the old text are ignored.
        StyledLabel* title = screen->header()->titleLabel();
        const double ms = clock.measure([&] { postClick(page->okButton()); },
                                        [&](QWidget* w) { return w == title && title->text() == expected; });
        if (i > 0) language.push_back(ms);
        // This is checked after the measurement, so a switch that painted but did not store the
        // code still fails the run.
        if (root->currentCode() != (german ? u"de" : u"en")) fail("the language did not change");
        spin(150);
    }

    qvbench::figure("live_categories", double(categories), "rows");
    qvbench::figure("hidden_categories_open", qvbench::median(open), "ms");
    qvbench::figure("language_switch", qvbench::median(language), "ms");

    delete root;
    standin.terminate();
    standin.waitForFinished(3000);
    getIt().reset();
    return 0;
}
