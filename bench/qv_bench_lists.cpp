// The shared grid and the category counts with a big panel account from the stand-in:
// 50,000 movies in 300 categories, every poster a picture the stand-in serves.
//
//   category_counts             counting the 50,000 movies of every category once (what the
//                               content state does per published catalogue), median of many
//   category_counts_by_row_scan the same numbers found the former way, one scan of the
//                               catalogue per category row (for comparison)
//   scroll_frame_p99            the 99th percentile of the UI thread's time for one frame of a
//                               fling through all 50,000 posters at 8,000 px/s (133 px a frame
//                               at 60 Hz, the frames back to back): the scroll step, the events
//                               it leaves (picture requests and arrivals, timers) and the paint
//                               of the exposed strip with its flush to the display; median of
//                               three flings, the first with no picture cached. Needs a display:
//                               xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/qv-bench-lists
//   picture_cache_peak          how far the resident memory of a fresh process rises above
//                               what it had with the catalogue loaded and the grid shown, while
//                               it scrolls through all 50,000 posters a screen at a time and
//                               waits at each screen for its pictures; median of several
//                               processes

#include "bench_support.h"
#include "../tests/support/sample_record_rows.h"

#include "blocs/content/category_counts.h"
#include "platform/net/image_loader.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/record_grid_view.h"
#include "shared/widgets/record_list_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

namespace {

constexpr int kMovies = 50000;
constexpr int kCategories = 300;
constexpr double kFlingPixelsPerSecond = 8000;
constexpr double kFrameSeconds = 1.0 / 60;

template <typename T>
T await(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [](QCoro::Task<T> t, std::optional<T>& out, QEventLoop& l) -> QCoro::Task<> {
        out = co_await t;
        l.quit();
    };
    auto running = runner(std::move(task), result, loop);
    if (!result) loop.exec();
    return std::move(*result);
}

struct Catalogue {
    QList<CategoryModelPtr> categories;
    QList<ContentModelPtr> movies;
};

// The account's movies as the player loads them: fetched from the stand-in's panel into a
// fresh store in `folder`.
std::optional<Catalogue> loadMovies(const QString& folder, const QString& base) {
    globals().localDataPath = folder;
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(base, QStringLiteral("bench"), QStringLiteral("bench"));
    auto* storage = new StorageRepository;
    getIt().replaceInstance<StorageRepository>(storage, true);
    await([](StorageRepository* s) -> QCoro::Task<bool> {
        co_await s->initCoreStorage();
        co_return co_await s->initDataStroage(QStringLiteral("lists"));
    }(storage));
    auto* repo = new ContentRepository;
    getIt().replaceInstance<ContentRepository>(repo, true);
    Catalogue c;
    c.categories = await(repo->getCategories(ContentsType::movie));
    c.movies = await(repo->getContents(ContentsType::movie));
    if (c.movies.size() != kMovies) {
        std::fprintf(stderr, "the account gave %lld movies\n", (long long)c.movies.size());
        return std::nullopt;
    }
    return c;
}

// The catalogue screen's poster grid in a window: six columns, 10 px apart, tiles of 0.8.
struct GridWindow {
    QWidget window;
    RecordGridView* grid = nullptr;
    RecordList<ContentModel>* tiles = nullptr;

    explicit GridWindow(const QList<ContentModelPtr>& movies) {
        window.resize(1300, 800);
        grid = new RecordGridView(&window);
        grid->setGeometry(260, 0, 1040, 800);
        grid->setColumns(6);
        grid->setSpacing(10);
        grid->setTileAspect(0.8);
        grid->setDelegate(new qvtest::SamplePosterTile);
        tiles = new RecordList<ContentModel>({[](const ContentModel& c) { return c.title; },
                                              [](const ContentModel& c) { return c.icon; }});
        tiles->setRecords(movies);
        grid->setModel(tiles);
        window.show();
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 300) QCoreApplication::processEvents();
    }
};

void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One fling from the top to the end of the grid; the 99th percentile of its frames, in ms.
double flingP99(RecordGridView* grid) {
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(0);
    spin(200);
    const int step = int(kFlingPixelsPerSecond * kFrameSeconds);
    std::vector<double> frames;
    frames.reserve(size_t(bar->maximum() / step + 2));
    QElapsedTimer clock;
    std::vector<double> steps, rest;  // QV_BENCH_TRACE=1: the two parts of a frame
    for (int value = step; value < bar->maximum() + step; value += step) {
        clock.start();
        bar->setValue(qMin(value, bar->maximum()));
        const double scrolled = double(clock.nsecsElapsed()) / 1e6;
        // The frame: what the scroll step left for the event loop, the exposed strip's paint
        // and its flush to the display among it.
        QCoreApplication::processEvents();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
        steps.push_back(scrolled);
        rest.push_back(frames.back() - scrolled);
    }
    if (qEnvironmentVariableIsSet("QV_BENCH_TRACE")) {
        for (auto* part : {&steps, &rest}) {
            std::sort(part->begin(), part->end());
            std::fprintf(stderr, "%s: median %.2f ms, p99 %.2f ms, max %.2f ms\n", part == &steps ? "scroll step" : "events and paint",
                         (*part)[part->size() / 2], (*part)[part->size() * 99 / 100], part->back());
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.99))];
}

// The child process of picture_cache_peak: prints how many MB its memory rose.
int scrollThroughAll(const QString& base) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    ImageLoader::instance().setCacheDirectory(dir.filePath(QStringLiteral("pictures")));
    std::optional<Catalogue> c = loadMovies(dir.path(), base);
    if (!c) return 1;
    GridWindow shown(c->movies);
    RecordGridView* grid = shown.grid;
    spin(500);
    // From here on only the grid and its pictures raise the high-water mark.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = qvbench::currentMemoryMb();
    double peak = before;
    QScrollBar* bar = grid->verticalScrollBar();
    int shownPictures = 0;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(qMin(value, bar->maximum()));
        // Until every poster of the screen is drawn: the pictures come once the list has
        // stood still for a moment.
        const int onScreen = grid->lastVisibleRow() - grid->firstVisibleRow() + 1;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            grid->viewport()->repaint();
            if (grid->heldPictures() >= onScreen) break;
        }
        shownPictures += grid->heldPictures();
        peak = std::max(peak, qvbench::currentMemoryMb());
        if (bar->value() == bar->maximum()) break;
    }
    peak = std::max(peak, qvbench::peakMemoryMb());
    if (shownPictures < kMovies) {
        std::fprintf(stderr, "only %d pictures were shown\n", shownPictures);
        return 1;
    }
    std::printf("rise %.3f\n", peak - before);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    const bool child = argc == 3 && qstrcmp(argv[1], "--scroll-through") == 0;
    QApplication app(argc, argv);
    if (child) return scrollThroughAll(QString::fromLocal8Bit(argv[2]));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "run under a display: xvfb-run -a -s \"-screen 0 1920x1080x24\" %s\n", argv[0]);
        return 1;
    }

    QProcess standIn;
    standIn.setWorkingDirectory(qvbench::sourceDir());
    standIn.setProgram(QStringLiteral("python3"));
    standIn.setArguments({"tools/standin/standin.py", "--port", "0", "--quiet", "--time-limit", "3600", "--panel-account",
                          QStringLiteral("bench:bench:movies=%1,series=10,channels=10,categories=%2,pictures=standin")
                              .arg(kMovies)
                              .arg(kCategories)});
    standIn.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    standIn.start();
    QByteArray first;
    QElapsedTimer started;
    started.start();
    while (!first.contains('\n') && standIn.state() != QProcess::NotRunning && started.elapsed() < 20000) {
        standIn.waitForReadyRead(200);
        first += standIn.readAll();
    }
    if (!first.startsWith("listening ")) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    const QString base = QString::fromLatin1(first.mid(10).trimmed());

    QTemporaryDir dir;
    ImageLoader::instance().setCacheDirectory(dir.filePath(QStringLiteral("pictures")));
    std::optional<Catalogue> catalogue = loadMovies(dir.path(), base);
    if (!catalogue) return 1;
    if (catalogue->categories.size() < kCategories) {
        std::fprintf(stderr, "the account gave %lld categories\n", (long long)catalogue->categories.size());
        return 1;
    }

    // Counting.
    std::vector<double> counting;
    int checksum = 0;
    for (int run = 0; run < 31; ++run) {
        QElapsedTimer timer;
        timer.start();
        const CategoryCounts counts = CategoryCounts::of(catalogue->movies);
        counting.push_back(double(timer.nsecsElapsed()) / 1e6);
        checksum += counts.count(QStringLiteral("all"));
    }
    std::vector<double> scanning;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (const CategoryModelPtr& category : catalogue->categories) {
            int n = 0;
            for (const ContentModelPtr& movie : catalogue->movies) n += movie->categoryId == category->id;
            checksum += n;
        }
        scanning.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (checksum <= 0) return 1;

    // Flinging: the first with nothing cached, the others over the pictures the loader kept.
    std::vector<double> flings;
    {
        GridWindow shown(catalogue->movies);
        for (int run = 0; run < 3; ++run) flings.push_back(flingP99(shown.grid));
    }

    // Scrolling through everything, each in a fresh process.
    // Side by side: each one's memory is its own.
    std::vector<double> rises;
    std::vector<std::unique_ptr<QProcess>> scrolling;
    for (int run = 0; run < 3; ++run) {
        auto& one = scrolling.emplace_back(std::make_unique<QProcess>());
        one->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        one->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scroll-through"), base});
    }
    for (auto& one : scrolling) {
        if (!one->waitForFinished(1800000) || one->exitCode() != 0) {
            std::fprintf(stderr, "a scroll-through process failed\n");
            return 1;
        }
        const QByteArray out = one->readAllStandardOutput();
        if (!out.startsWith("rise ")) return 1;
        rises.push_back(out.mid(5).trimmed().toDouble());
    }

    qvbench::figure("category_counts", qvbench::median(counting), "ms");
    qvbench::figure("category_counts_by_row_scan", qvbench::median(scanning), "ms");
    qvbench::figure("scroll_frame_p99", qvbench::median(flings), "ms");
    qvbench::figure("picture_cache_peak", qvbench::median(rises), "MB");

    getIt().reset();
    standIn.terminate();
    standIn.waitForFinished(3000);
    return 0;
}
