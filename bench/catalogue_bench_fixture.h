#pragma once

// The movie catalogue screen over the stand-in's big panel account (50,000 movies, 10,000
// series, 20,000 channels, posters served by the stand-in), in a 1920 x 1080 window on the
// offscreen platform, with what the figures of qv-bench-catalogue need:
//
//   CatalogueBench bench;                        // stand-in, catalogue load, screen shown
//   double ms = bench.latencyToFrame(bench.grid()->viewport(), [&] {
//       bench.postClick(bench.categories()->viewport(), row centre);
//   });                                          // input posted -> frame that painted the grid
//   std::vector<double> frames = bench.frameWork(bench.grid()->viewport(), [&] { fling }, [&] { done? });
//
// Latency runs from posting the input events to the end of the first frame (the window's
// update, painted and flushed) in which `painted` drew itself. Frame work is the time the UI
// thread spent between consecutive frames that drew `painted`, so idle time between frames
// does not count: a frame whose work stays under 16 ms keeps up with the display.
//
// The detail pages registered in ContentScreenRegistry open on the window's navigator, so a
// figure can click a tile and wait for the page's first frame the same way.

#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "platform/net/image_loader.h"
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
#include "shared/theme/app_fonts.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/record_grid_view.h"
#include "views/content_screen_registry.h"
#include "views/contents/content_screen.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace qvbench {

// The stand-in to stop when a figure fails (it would keep the caller's pipes open).
inline QProcess*& standinProcess() {
    static QProcess* process = nullptr;
    return process;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "qv-bench-catalogue: %s\n", what);
    if (QProcess* standin = standinProcess()) {
        standin->kill();
        standin->waitForFinished(5000);
    }
    std::exit(1);
}

// The application, timing every event it delivers: which frames drew the watched widget and
// how long the UI thread was busy in between.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    void watch(QWidget* painted) {
        watched_ = painted;
        watchedWhere_ = nullptr;
        frames_ = 0;
        busyNs_ = 0;
        frameWorkMs_.clear();
    }
    // Frames in which a widget that `painted` accepts drew itself (for widgets that do not
    // exist yet when the input is posted, such as a page the input opens).
    void watchWhere(std::function<bool(QObject* receiver)> painted) {
        watch(nullptr);
        watchedWhere_ = std::move(painted);
    }
    int frames() const { return frames_; }
    qint64 lastFrameEndNs() const { return lastFrameEndNs_; }
    // Work of each frame since watch(), in ms.
    const std::vector<double>& frameWork() const { return frameWorkMs_; }
    qint64 nowNs() const { return clock_.nsecsElapsed(); }

    bool notify(QObject* receiver, QEvent* event) override {
        // Workers deliver events of their own; only the UI thread's frames count.
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        const bool outer = depth_++ == 0;
        const qint64 start = outer ? clock_.nsecsElapsed() : 0;
        if (event->type() == QEvent::Paint && ((watched_ && receiver == watched_) || (watchedWhere_ && watchedWhere_(receiver))))
            drew_ = true;

        const bool result = QApplication::notify(receiver, event);
        if (outer) {
            const qint64 end = clock_.nsecsElapsed();
            busyNs_ += end - start;
            // Usually the window's update request; a synchronous repaint inside another event
            // ends its frame with that event.
            if (drew_) {
                drew_ = false;
                ++frames_;
                lastFrameEndNs_ = end;
                frameWorkMs_.push_back(busyNs_ / 1e6);
                busyNs_ = 0;
            }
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
    QPointer<QWidget> watched_;
    std::function<bool(QObject*)> watchedWhere_;
    int depth_ = 0;
    bool drew_ = false;
    int frames_ = 0;
    qint64 busyNs_ = 0;
    qint64 lastFrameEndNs_ = 0;
    std::vector<double> frameWorkMs_;
};

inline TimedApplication& app() { return *static_cast<TimedApplication*>(QCoreApplication::instance()); }

inline void run(QCoro::Task<> task) {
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

// Spins the event loop until `condition` or `timeoutMs`; returns the condition.
inline bool spinUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class CatalogueBench {
public:
    static constexpr QSize kWindow{1920, 1080};

    CatalogueBench() {
        if (!dir_.isValid()) fail("no temporary folder");
        AppFonts::loadBundledFonts(qEnvironmentVariable("QV_DATA_DIR"));
        globals().localDataPath = dir_.filePath(QStringLiteral("store"));
        QDir().mkpath(globals().localDataPath);
        ImageLoader::instance().setCacheDirectory(dir_.filePath(QStringLiteral("pictures")));
        auto* storage = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(storage, true);
        getIt().replaceInstance<ContentRepository>(new ContentRepository, true);
        getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
        getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
        getIt().replaceInstance<PlayerRepository>(new PlayerRepository, true);
        run(storage->initCoreStorage());
        bool opened = false;
        run([&]() -> QCoro::Task<> { opened = co_await storage->initDataStroage(QStringLiteral("1")); }());
        if (!opened) fail("cannot open the data box");

        startStandin();
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(base_, QStringLiteral("big"), QStringLiteral("pw"));
        content_ = std::make_unique<ContentBloc>();
        episods_ = std::make_unique<EpisodsBloc>();
        content_->loadContents();
        if (!spinUntil([&] { return content_->state().status == ContentProcessStatus::LOADED; }, 600000)) fail("the load did not end");
        if (content_->state().movies.size() != 50000) fail("unexpected catalogue size");
        CategoryItem::setCountSource([this] { return content_->state().counts; });
        ContentScreenRegistry::registerAll();

        window_ = new QWidget;
        window_->resize(kWindow);
        navigator_ = new Navigator(window_);
        Navigator::setRoot(navigator_);
        page_ = navigator_->push(new QWidget).page();
        BlocProvider::provide<ContentBloc>(page_, content_.get());
        BlocProvider::provide<EpisodsBloc>(page_, episods_.get());
        auto* layout = new QVBoxLayout(page_);
        // Where the home screen's content area puts its screens: beside the menu.
        layout->setContentsMargins(90, 0, 30, 0);
        screen_ = new ContentScreen(ContentsType::movie, [](const QString&) {});
        layout->addWidget(screen_);
        window_->show();
        spin(300);
        if (screen_->itemCount() != 50000) fail("the screen does not show the catalogue");
        settle();
    }
    ~CatalogueBench() {
        delete window_.data();
        standinProcess() = nullptr;
        standin_.kill();
        standin_.waitForFinished(5000);
    }

    ContentScreen* screen() const { return screen_; }
    RecordGridView* grid() const { return screen_->contentsView(); }
    CategoryList* categories() const { return screen_->categoriesView(); }
    Navigator* navigator() const { return navigator_; }
    const ContentState& state() const { return content_->state(); }
    // The stand-in's address (its panel, pictures and TMDB).
    QString standinBase() const { return base_; }

    // Waits until the pictures on screen are in and nothing has been drawn for a while.
    void settle(int quietMs = 60) {
        spinUntil([&] { return grid()->pendingPictureRequests() == 0 && ImageLoader::instance().activeDownloads() == 0; }, 5000);
        int frames = -1;
        while (frames != app().frames()) {
            frames = app().frames();
            spin(quietMs);
        }
    }

    // A press and release at `pos` of `target`, posted as the window system delivers them.
    static void postClick(QWidget* target, QPoint pos) {
        const QPointF local(pos), global(target->mapToGlobal(QPointF(pos)));
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    // Milliseconds from `input` (which posts events) to the end of the first frame that drew
    // `painted`; -1 when none came within `timeoutMs`.
    double latencyToFrame(QWidget* painted, const std::function<void()>& input, int timeoutMs = 5000) {
        app().watch(painted);
        const qint64 start = app().nowNs();
        input();
        if (!spinUntil([&] { return app().frames() > 0; }, timeoutMs)) return -1;
        return (app().lastFrameEndNs() - start) / 1e6;
    }

    // The same for the first frame in which a widget that `painted` accepts drew itself.
    double latencyToFrame(const std::function<bool(QObject*)>& painted, const std::function<void()>& input,
                          int timeoutMs = 5000) {
        app().watchWhere(painted);
        const qint64 start = app().nowNs();
        input();
        if (!spinUntil([&] { return app().frames() > 0; }, timeoutMs)) return -1;
        return (app().lastFrameEndNs() - start) / 1e6;
    }

    // The work of every frame that drew `painted` while `act` runs and until `done`.
    std::vector<double> frameWork(QWidget* painted, const std::function<void()>& act, const std::function<bool()>& done,
                                  int timeoutMs = 10000) {
        app().watch(painted);
        act();
        spinUntil(done, timeoutMs);
        return app().frameWork();
    }

    // A mouse drag upwards over the grid released at speed, as a fling starts.
    void fling() {
        QWidget* viewport = grid()->viewport();
        const int x = viewport->width() / 2;
        int y = viewport->height() - 60;
        QElapsedTimer clock;
        clock.start();
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(x, y), viewport->mapToGlobal(QPointF(x, y)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            event.setTimestamp(quint64(stamp_ + clock.elapsed()));
            QCoreApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        for (int step = 0; step < 8; ++step) {
            spin(10);
            y -= 60;
            send(QEvent::MouseMove, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        stamp_ += clock.elapsed() + 1000;
    }

private:
    void startStandin() {
        standin_.setWorkingDirectory(sourceDir());
        standin_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standinProcess() = &standin_;
        standin_.start(QStringLiteral("python3"),
                       {QStringLiteral("tools/standin/standin.py"), QStringLiteral("--port"), QStringLiteral("0"),
                        QStringLiteral("--quiet"), QStringLiteral("--time-limit"), QStringLiteral("1800"),
                        QStringLiteral("--panel-account"),
                        QStringLiteral("big:pw:movies=50000,series=10000,channels=20000,pictures=standin")});
        QByteArray line;
        while (!line.contains('\n') && standin_.waitForReadyRead(30000)) line += standin_.readAll();
        if (!line.startsWith("listening ")) fail("the stand-in did not start");
        base_ = QString::fromLatin1(line.mid(10).trimmed());
    }

    QTemporaryDir dir_;
    QProcess standin_;
    QString base_;
    std::unique_ptr<ContentBloc> content_;
    std::unique_ptr<EpisodsBloc> episods_;
    QPointer<QWidget> window_;
    Navigator* navigator_ = nullptr;
    QWidget* page_ = nullptr;
    ContentScreen* screen_ = nullptr;
    quint64 stamp_ = 1000;
};

}  // namespace qvbench
