// The search screen and the latest items over the stand-in's panel account of 50,000 movies,
// 10,000 series and 20,000 channels (posters served by the stand-in), in a 1920 x 1080 window:
// on the offscreen platform unless QT_QPA_PLATFORM names another (xcb under xvfb-run).
//
// Figures (medians of QV_BENCH_RUNS runs, default 7):
//   keystroke             a letter of "midnight" typed into the search field (its key press
//                         posted as the window system would) to the end of the first frame that
//                         painted the new results; every letter of the word, typed 4 times a run
//   keystroke_p99         the same, 99th percentile
//   index_build           a newly published catalogue to the search screen's index of it, built
//                         on a worker together with the first search of the text shown ("midnight")
//   index_build_ui_stall  the longest time the UI thread went without coming back to its event
//                         loop, from that publication until the new index's results were painted
//   index_build_ui_stall_worst
//                         the same, the worst run
//   latest_shown          a newly published catalogue to the end of the first frame that painted
//                         the latest items' rows of it
//
// "A newly published catalogue" is what the content state holder publishes after a load: new
// records of the same account, their sort orders worked out beforehand (as the holder does on a
// worker). Each figure has its own function; a new one adds a function and a line in main().
#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/record_list_view.h"
#include "shared/widgets/search_view.h"
#include "views/latest/latest_rows.h"
#include "views/latest/latest_screen.h"
#include "views/search/search_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

const QString kQuery = QStringLiteral("midnight");

// Returns from main() so that the stand-in stops with it.
int fail(const char* what) {
    std::fprintf(stderr, "qv-bench-search: %s\n", what);
    return 1;
}

void run(QCoro::Task<> task) {
    QEventLoop loop;
    bool done = false;
    auto waiter = [](QCoro::Task<> t, bool& finished, QEventLoop& l) -> QCoro::Task<> {
        co_await t;
        finished = true;
        l.quit();
    };
    auto running = waiter(std::move(task), done, loop);
    if (!done) loop.exec();
}

void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The application, noting the end of every event the UI thread delivered in which one of the
// watched widgets painted itself: the end of a frame that showed them (the window's update,
// painted and flushed, or a synchronous repaint inside another event).
class FrameClock : public QApplication {
public:
    using QApplication::QApplication;

    void watch(QList<QWidget*> painted) {
        watched_.clear();
        for (QWidget* w : painted) watched_.append(w);
        frameEnds_.clear();
    }
    // The end of the first such frame since watch() that ended after `after`; -1 before it.
    qint64 frameEndNs(qint64 after = -1) const {
        for (qint64 end : frameEnds_)
            if (end > after) return end;
        return -1;
    }
    qint64 nowNs() const { return clock_.nsecsElapsed(); }

    bool notify(QObject* receiver, QEvent* event) override {
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        const bool outer = depth_++ == 0;
        if (event->type() == QEvent::Paint)
            for (const QPointer<QWidget>& w : std::as_const(watched_))
                if (w == receiver) drew_ = true;
        const bool result = QApplication::notify(receiver, event);
        if (outer && drew_) {
            drew_ = false;
            frameEnds_.push_back(clock_.nsecsElapsed());
        }
        --depth_;
        return result;
    }

private:
    QElapsedTimer clock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    QList<QPointer<QWidget>> watched_;
    int depth_ = 0;
    bool drew_ = false;
    std::vector<qint64> frameEnds_;
};

FrameClock& app() { return *static_cast<FrameClock*>(QCoreApplication::instance()); }

// From `input` (at its start) to the end of the first frame that painted one of `painted`; -1
// when none came within 5 s.
double latencyToFrame(const QList<QWidget*>& painted, const std::function<void()>& input) {
    app().watch(painted);
    const qint64 start = app().nowNs();
    input();
    QElapsedTimer wait;
    wait.start();
    while (app().frameEndNs() < 0 && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return app().frameEndNs() < 0 ? -1 : (app().frameEndNs() - start) / 1e6;
}

// The longest the UI thread stays away from its event loop while it runs: a precise 1 ms
// timer's longest gap between two of its ticks.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_);
            lastNs_ = now;
        });
        clock_.start();
        lastNs_ = 0;
        timer_.start();
    }
    double longestMs() const { return longestNs_ / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

// A content state holder whose states the benchmark publishes, after a real load.
class BenchContentBloc : public ContentBloc {
public:
    void publish(ContentState state) { emitState(std::move(state)); }
};

template <typename Model>
QList<std::shared_ptr<Model>> copies(const QList<std::shared_ptr<Model>>& records) {
    QList<std::shared_ptr<Model>> out;
    out.reserve(records.size());
    for (const auto& r : records) out.append(r ? std::make_shared<Model>(*r) : nullptr);
    return out;
}

// The account loaded through the real content state holder, and a window to show a screen in.
class SearchBench {
public:
    bool setUp(const QString& base) {
        if (!dir_.isValid()) return false;
        globals().localDataPath = dir_.path();
        auto* storage = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(storage, true);
        getIt().replaceInstance<ContentRepository>(new ContentRepository, true);
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
        getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
        getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
        run(storage->initCoreStorage());
        bool opened = false;
        run([&]() -> QCoro::Task<> { opened = co_await storage->initDataStroage(QStringLiteral("1")); }());
        if (!opened) return false;
        globals().isM3uPlaylist = false;
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("big"), QStringLiteral("pw"));
        globals().serverBaseUrl = base;
        globals().serverUsername = QStringLiteral("big");
        globals().serverPassword = QStringLiteral("pw");

        bloc_ = new BenchContentBloc;
        episods_ = new EpisodsBloc;
        bloc_->loadContents();
        if (!qvbench::waitUntil([&] { return bloc_->state().status == ContentProcessStatus::LOADED; }, 600000)) return false;
        const ContentState& s = bloc_->state();
        if (s.movies.size() != 50000 || s.series.size() != 10000 || s.channels.size() != 20000) return false;

        window_ = new QWidget;
        window_->resize(1920, 1080);
        navigator_ = new Navigator(window_);
        Navigator::setRoot(navigator_);
        BlocProvider::provide<ContentBloc>(navigator_->host(), bloc_);
        BlocProvider::provide<EpisodsBloc>(navigator_->host(), episods_);
        window_->show();
        QApplication::setActiveWindow(window_);
        return true;
    }
    ~SearchBench() {
        delete window_;
        delete bloc_;
        delete episods_;
    }

    // Shows `screen` as the window's only page.
    void show(QWidget* screen) {
        while (navigator_->depth() > 0) navigator_->pop();
        navigator_->push(screen);
        settle(500);
    }

    // The loaded account as a new catalogue: new records, their sort orders worked out.
    ContentState newCatalogue() const {
        ContentState next = bloc_->state().copyWith(ContentProcessStatus::LOADED);
        next.movies = copies(next.movies);
        next.series = copies(next.series);
        next.channels = copies(next.channels);
        next.sortKeys = {ContentSortKeys::of(next.movies), ContentSortKeys::of(next.series)};
        return next;
    }
    void publish(ContentState state) { bloc_->publish(std::move(state)); }
    const ContentState& state() const { return bloc_->state(); }

private:
    QTemporaryDir dir_;
    BenchContentBloc* bloc_ = nullptr;
    EpisodsBloc* episods_ = nullptr;
    QWidget* window_ = nullptr;
    Navigator* navigator_ = nullptr;
};

QList<QWidget*> resultWidgets(SearchScreen* screen) {
    return {screen->row(ContentsType::channel)->viewport(), screen->row(ContentsType::movie)->viewport(),
            screen->row(ContentsType::series)->viewport(), screen->page()->widget()};
}

void postKey(QWidget* field, QChar letter) {
    const int key = Qt::Key_A + (letter.toLower().unicode() - u'a');
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(letter)));
    QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter)));
}

// Every letter of the query, typed into an empty field, `runs` times.
std::optional<std::vector<double>> keystrokes(SearchScreen* screen, int runs) {
    QLineEdit* field = screen->searchView()->field();
    std::vector<double> samples;
    for (int r = 0; r < runs; ++r) {
        field->clear();
        screen->onSearch(QString());
        settle(200);
        for (int i = 0; i < kQuery.size(); ++i) {
            const double ms = latencyToFrame(resultWidgets(screen), [&] { postKey(field, kQuery[i]); });
            if (ms < 0 || screen->searchText() != kQuery.left(i + 1)) return std::nullopt;
            samples.push_back(ms);
            settle(60);  // a fast typist's pace: each key meets a screen at rest
        }
        if (screen->results(ContentsType::movie).isEmpty()) return std::nullopt;
    }
    return samples;
}

struct IndexRun {
    double buildMs = -1;
    double stallMs = -1;
};

// A new catalogue published while the screen shows the query's results: the time to its index,
// and the longest stall of the UI thread until the results of the new index were painted.
std::optional<IndexRun> indexBuild(SearchBench& bench, SearchScreen* screen) {
    ContentState next = bench.newCatalogue();
    const ContentModelPtr firstMovie = next.movies.value(0);
    settle(200);
    IndexRun out;
    qint64 readyNs = -1;
    const auto ready = QObject::connect(screen, &SearchScreen::indexReady, screen, [&] { readyNs = app().nowNs(); });
    const QList<QWidget*> painted = resultWidgets(screen);
    std::optional<StallWatch> stalls;
    stalls.emplace();
    settle(20);
    app().watch(painted);
    const qint64 start = app().nowNs();
    bench.publish(std::move(next));
    if (!qvbench::waitUntil([&] { return readyNs >= 0; }, 30000)) return std::nullopt;
    // The results of the new index, then their first frame.
    if (!qvbench::waitUntil([&] { return app().frameEndNs(readyNs) >= 0; }, 5000)) return std::nullopt;
    settle(30);
    out.stallMs = stalls->longestMs();
    stalls.reset();
    QObject::disconnect(ready);
    out.buildMs = (readyNs - start) / 1e6;
    const QList<ContentModelPtr> shown = screen->results(ContentsType::movie);
    if (shown.isEmpty()) return std::nullopt;
    // The rows hold the new records.
    bool fresh = false;
    for (const ContentModelPtr& m : bench.state().movies)
        if (m == shown.first()) fresh = true;
    if (!fresh || firstMovie != bench.state().movies.value(0)) return std::nullopt;
    return out;
}

// A new catalogue published while the latest items are shown, to the frame that painted them.
std::optional<double> latestShown(SearchBench& bench, LatestScreen* screen) {
    ContentState next = bench.newCatalogue();
    const ContentModelPtr newest = next.movies.value(next.sortKeys.movies.positions(ContentOrder::added).value(0));
    settle(300);
    const double ms = latencyToFrame({screen->row(ContentsType::movie)->viewport()}, [&] { bench.publish(std::move(next)); });
    if (ms < 0) return std::nullopt;
    const QList<ContentModelPtr> movies = screen->rowItems(ContentsType::movie);
    if (movies.size() != LatestRows::kLimit || movies.first() != newest ||
        screen->rowItems(ContentsType::series).size() != LatestRows::kLimit)
        return std::nullopt;
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A screen of the window's size.
        static QTemporaryDir screens;
        const QString config = screens.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QV_DATA_DIR")) qputenv("QV_DATA_DIR", (qvbench::buildDir() + "/data").toUtf8());
    FrameClock application(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("QV_BENCH_RUNS") ? qEnvironmentVariableIntValue("QV_BENCH_RUNS") : 7);

    qvbench::Standin standin({QStringLiteral("--panel-account"),
                              QStringLiteral("big:pw:movies=50000,series=10000,channels=20000,pictures=standin,seed=7")});
    if (standin.base().isEmpty()) return fail("the stand-in services did not start");
    SearchBench bench;
    if (!bench.setUp(standin.base())) return fail("the account did not load with 50,000 / 10,000 / 20,000 records");

    // --- the search screen (the home screen's Search entry) ----------------------------------
    QPointer<SearchScreen> search = new SearchScreen(SearchScreen::Params{});
    bench.show(search);
    if (!qvbench::waitUntil([&] { return search->isIndexReady(); }, 30000)) return fail("the search index did not come");
    settle(500);
    // A p99 needs samples: the word is typed four times per run.
    const std::optional<std::vector<double>> keys = keystrokes(search, 4 * runs);
    if (!keys) return fail("a keystroke painted no results, or the wrong ones");
    qvbench::figure("keystroke", qvbench::median(*keys), "ms");
    qvbench::figure("keystroke_p99", qvbench::percentile(*keys, 0.99), "ms");

    std::vector<double> builds, stalls;
    for (int r = 0; r < runs; ++r) {
        const std::optional<IndexRun> one = indexBuild(bench, search);
        if (!one) return fail("a new catalogue was not indexed and searched");
        builds.push_back(one->buildMs);
        stalls.push_back(one->stallMs);
    }
    qvbench::figure("index_build", qvbench::median(builds), "ms");
    qvbench::figure("index_build_ui_stall", qvbench::median(stalls), "ms");
    qvbench::figure("index_build_ui_stall_worst", *std::max_element(stalls.begin(), stalls.end()), "ms");

    // --- the latest items (the home screen's Home entry) -------------------------------------
    QPointer<LatestScreen> latest = new LatestScreen([] {}, [](const QString&) {});
    bench.show(latest);
    if (!qvbench::waitUntil([&] { return latest->rowItems(ContentsType::movie).size() == LatestRows::kLimit; }, 10000))
        return fail("the latest items did not come");
    std::vector<double> shown;
    for (int r = 0; r < runs; ++r) {
        const std::optional<double> ms = latestShown(bench, latest);
        if (!ms) return fail("a new catalogue's latest items were not painted");
        shown.push_back(*ms);
    }
    qvbench::figure("latest_shown", qvbench::median(shown), "ms");
    return 0;
}
