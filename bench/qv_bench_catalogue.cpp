// The movie catalogue screen with the stand-in's account of 50,000 movies (posters served by
// the stand-in), offscreen in a 1920 x 1080 window. Each latency runs from the posted input
// to the end of the first frame that shows its result (catalogue_bench_fixture.h):
//   category_switch       click on a category row to the painted grid, A-Z order (median)
//   category_switch_p99   the same, 99th percentile
//   sort_change           a new order clicked in the sort menu to the painted grid of all
//                         50,000 movies (median)
//   scroll_frame_p99      UI-thread work per frame during a fling through the grid (median
//                         over several flings of each fling's 99th percentile)
//   open_detail           click on a movie tile to the painted detail page showing the
//                         panel's details, the stand-in (panel and TMDB) answering at once
//                         (median); open_detail_first_frame: to the page's first frame, before
//                         its details are in; open_detail_cast: to the frame with the cast row
//
// Figures are run in the order of the table below; naming figures on the command line runs
// only those. A new figure is one function and one line in the table.
#include "catalogue_bench_fixture.h"

#include "shared/config/app_env.h"
#include "shared/widgets/record_list_model.h"
#include "shared/widgets/order_by_btn.h"
#include "views/contents/content_detail_screen.h"
#include "views/contents/item_lock.h"

#include <QListView>
#include <QScroller>

#include <cstdio>
#include <cstdio>
#include <cstring>

namespace {

using qvbench::CatalogueBench;

void categorySwitch(CatalogueBench& bench) {
    bench.screen()->onOrderChanged(int(ContentOrder::aToZ));
    bench.settle();
    CategoryList* list = bench.categories();
    // "all" and the panel's categories on screen (the fixed ones but "all" hold nothing here).
    QList<int> rows{1};
    for (int row = 3; row <= list->lastVisibleRow() && rows.size() < 8; ++row) rows.append(row);
    std::vector<double> samples;
    for (int i = 0; i < 120; ++i) {
        int row = rows[i % rows.size()];
        if (row == bench.screen()->selectedCategoryIndex()) row = rows[(i + 1) % rows.size()];
        const double ms = bench.latencyToFrame(bench.grid()->viewport(),
                                               [&] { CatalogueBench::postClick(list->viewport(), list->rowRect(row).center()); });
        if (bench.screen()->selectedCategoryIndex() != row) {
            std::fprintf(stderr, "row %d clicked, %d selected\n", row, bench.screen()->selectedCategoryIndex());
            qvbench::fail("the click chose another category");
        }
        if (ms < 0) qvbench::fail("a category switch painted no grid");
        samples.push_back(ms);
        bench.settle();
    }
    qvbench::figure("category_switch", qvbench::median(samples), "ms");
    qvbench::figure("category_switch_p99", qvbench::percentile(samples, 0.99), "ms");
}

void sortChange(CatalogueBench& bench) {
    bench.screen()->selectCategory(1);  // all 50,000
    bench.settle();
    OrderByBtn* button = bench.screen()->orderButton();
    const int positions[] = {0, 2, 3, 4, 1};
    std::vector<double> samples;
    for (int i = 0; i < 20; ++i) {
        const int position = positions[i % 5];
        button->openMenu();
        qvbench::spinUntil([&] { return button->menuList() && button->menuList()->isVisible(); }, 2000);
        qvbench::spin(50);
        QListView* menu = button->menuList();
        if (!menu) qvbench::fail("the sort menu did not open");
        const QPoint entry = menu->visualRect(menu->model()->index(position, 0)).center();
        const double ms = bench.latencyToFrame(bench.grid()->viewport(), [&] { CatalogueBench::postClick(menu->viewport(), entry); });
        if (ms < 0 || bench.screen()->sortIndex() != position) qvbench::fail("a new order painted no grid");
        samples.push_back(ms);
        bench.settle();
    }
    qvbench::figure("sort_change", qvbench::median(samples), "ms");
}

void scrollFrames(CatalogueBench& bench) {
    bench.screen()->selectCategory(1);
    bench.settle();
    QScroller* scroller = QScroller::scroller(bench.grid()->viewport());
    std::vector<double> p99s;
    for (int fling = 0; fling < 7; ++fling) {
        const int before = bench.grid()->scrollOffset();
        const std::vector<double> frames = bench.frameWork(
            bench.grid()->viewport(), [&] { bench.fling(); }, [&] { return scroller->state() == QScroller::Inactive; });
        if (bench.grid()->scrollOffset() <= before + 1000 || frames.size() < 10) qvbench::fail("the fling did not run through the grid");
        p99s.push_back(qvbench::percentile(frames, 0.99));
        bench.settle();
    }
    qvbench::figure("scroll_frame_p99", qvbench::median(p99s), "ms");
}

// The detail page that `receiver` is part of, or null.
ContentDetailScreen* pageOf(QObject* receiver) {
    for (QObject* o = receiver; o; o = o->parent())
        if (auto* page = qobject_cast<ContentDetailScreen*>(o)) return page;
    return nullptr;
}

void openDetail(CatalogueBench& bench) {
    // The cast comes from the stand-in's TMDB.
    appEnv().setValues({{QStringLiteral("QV_TMDB_API_URL"), bench.standinBase()},
                        {QStringLiteral("TMDB_IMAGE_URL"), bench.standinBase()}});
    bench.screen()->selectCategory(1);
    bench.settle();
    RecordGridView* grid = bench.grid();
    const int onScreen = std::min(grid->lastVisibleRow(), 17);
    // The tiles that open at once: a movie of the account's adult category asks for the PIN.
    QList<int> rows;
    for (int row = 0; row <= onScreen; ++row) {
        const ContentModelPtr item = RecordList<ContentModel>::recordAt(grid->model()->index(row, 0));
        const CategoryModelPtr own = item ? ItemLock::categoryOf(bench.screen()->shownCategories(), item->categoryId) : nullptr;
        if (item && !ItemLock::asksPin(item->title, own.get())) rows.append(row);
    }
    if (rows.size() < 6) qvbench::fail("too few tiles on screen");
    std::vector<double> painted, first, cast;
    for (int i = 0; i < 24; ++i) {
        const int row = rows[(i * 5) % rows.size()];
        const auto click = [&] { CatalogueBench::postClick(grid->viewport(), grid->rowRect(row).center()); };
        // One page per sample: its first frame, then the frames that show its details and cast.
        double firstMs = -1, castMs = -1;
        const qint64 start = qvbench::app().nowNs();
        const double detailsMs = bench.latencyToFrame(
            [&](QObject* receiver) {
                ContentDetailScreen* page = pageOf(receiver);
                if (!page) return false;
                const double now = (qvbench::app().nowNs() - start) / 1e6;
                if (firstMs < 0) firstMs = now;
                if (castMs < 0 && !page->casts().isEmpty()) castMs = now;
                return page->texts().hasInfo;
            },
            click);
        if (detailsMs < 0 || firstMs < 0) qvbench::fail("a click on a tile painted no detail page with its details");
        auto* page = qobject_cast<ContentDetailScreen*>(bench.navigator()->topPage());
        const ContentModelPtr item = RecordList<ContentModel>::recordAt(grid->model()->index(row, 0));
        if (!page || !item || page->content() != item) qvbench::fail("the page of another item opened");
        // The cast, when the movie has one (a fifth of them have no TMDB id): its row painted.
        if (!item->tmdb.isEmpty()) qvbench::spinUntil([&] { return castMs >= 0; }, 5000);
        qvbench::app().watch(nullptr);
        painted.push_back(detailsMs);
        first.push_back(firstMs);
        if (castMs >= 0) cast.push_back(castMs);
        bench.navigator()->pop();
        bench.settle();
    }
    qvbench::figure("open_detail", qvbench::median(painted), "ms");
    qvbench::figure("open_detail_first_frame", qvbench::median(first), "ms");
    if (!cast.empty()) qvbench::figure("open_detail_cast", qvbench::median(cast), "ms");
    appEnv().setValues({});
}

struct Figure {
    const char* name;
    void (*run)(CatalogueBench&);
};

const Figure kFigures[] = {
    {"category_switch", categorySwitch},
    {"sort_change", sortChange},
    {"scroll_frame_p99", scrollFrames},
    {"open_detail", openDetail},
};

}  // namespace

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A display of the size the figures are about.
        static QTemporaryDir screens;
        const QString config = screens.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
    if (qEnvironmentVariableIsEmpty("QV_DATA_DIR")) qputenv("QV_DATA_DIR", (qvbench::buildDir() + "/data").toUtf8());
    qvbench::TimedApplication app(argc, argv);
    CatalogueBench bench;
    for (const Figure& figure : kFigures) {
        bool wanted = argc <= 1;
        for (int i = 1; i < argc; ++i) wanted |= std::strcmp(argv[i], figure.name) == 0;
        if (wanted) figure.run(bench);
    }
    return 0;
}
