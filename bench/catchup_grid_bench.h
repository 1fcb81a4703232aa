#pragma once

// catchup_grid: from a guide reply of 2,000 recorded programmes of one day leaving the panel
// to the end of the catch-up screen's first paint of that day's grid.
//
// The catch-up screen (lists mode) runs in this process over a small panel on the loopback
// interface: two channels with catch-up, whose guides are the 2,000-programme day. Each run
// picks the other channel, the panel writes the whole reply at once, and the clock runs from
// the moment the reply is written to the socket to the end of the grid's next paint once it
// holds the day (the guide's parsing, the grouping into days, the content state's programme
// list, the detail block and the tiles on screen). Median of `runs` runs after one warm-up.
#include "bench_support.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/panel_address.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "views/channels/widgets/channel_list.h"
#include "views/reply/reply_screen.h"
#include "views/reply/widgets/reply_program_grid.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace catchupbench {

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

inline void await(QCoro::Task<> task) {
    bool done = false;
    auto wrap = [](QCoro::Task<> t, bool& finished) -> QCoro::Task<> {
        co_await t;
        finished = true;
    };
    auto running = wrap(std::move(task), done);
    waitUntil([&] { return done; }, 30000);
}

// A panel of two live channels with catch-up (ids 1 and 2, category 10), whose guide is one day
// of `count` recordings of 43 s each from the device's midnight, written as the panel's local
// times. `written` runs when a guide reply has been handed to the socket.
class GuidePanel : public QTcpServer {
public:
    explicit GuidePanel(int count) {
        const qint64 midnight = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
        QByteArray listings = "[";
        for (int i = 0; i < count; ++i) {
            if (i) listings += ',';
            const auto local = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
            const QByteArray title = QStringLiteral("Programme %1: the evening magazine").arg(i).toUtf8().toBase64();
            const QByteArray about = QStringLiteral("Part %1 of the day: news, weather and a long conversation about what happened.")
                                         .arg(i).toUtf8().toBase64();
            listings += QStringLiteral(R"({"id":"%1","epg_id":"1","title":"%2","lang":"en","start":"%3","end":"%4","description":"%5","channel_id":"ch.example","has_archive":1})")
                            .arg(i)
                            .arg(QString::fromLatin1(title), local(midnight + i * 43), local(midnight + (i + 1) * 43),
                                 QString::fromLatin1(about))
                            .toUtf8();
        }
        guide_ = R"({"epg_listings":)" + listings + "]}";
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    std::function<void()> written;

private:
    void onRequest(QTcpSocket* socket) {
        buffers_[socket] += socket->readAll();
        const QByteArray& request = buffers_[socket];
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray target = request.split(' ').value(1);
        buffers_.remove(socket);
        const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
        const QString action = query.queryItemValue(QStringLiteral("action"));
        QByteArray body = "[]";
        bool guide = false;
        if (action == QLatin1String("get_live_categories")) body = R"([{"category_id":"10","category_name":"News"}])";
        if (action == QLatin1String("get_live_streams"))
            body = R"([{"stream_id":1,"name":"One","category_id":"10","tv_archive":1,"stream_icon":""},)"
                   R"({"stream_id":2,"name":"Two","category_id":"10","tv_archive":1,"stream_icon":""}])";
        if (action == QLatin1String("get_simple_data_table")) {
            body = guide_;
            guide = true;
        }
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n" + body);
        socket->flush();
        if (guide && written) written();
    }

    QByteArray guide_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Stamps the end of the grid's paint once `armed` says the grid shows what is awaited.
class PaintStamp : public QObject {
public:
    std::function<bool()> armed;
    QElapsedTimer* clock = nullptr;
    double paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || paintedAt >= 0 || !armed || !armed()) return false;
        // The paint itself is part of the figure: run it here, then stamp.
        watched->event(event);
        paintedAt = clock->nsecsElapsed() / 1e6;
        return true;
    }
};

}  // namespace catchupbench

// Prints "catchup_grid: <median> ms". Needs a QApplication; sets up and tears down its own
// service locator, store and root window.
inline void catchupGridFigure(int runs = 9) {
    using namespace catchupbench;
    constexpr int kProgrammes = 2000;
    QTemporaryDir dir;
    getIt().reset();
    resetGlobals();
    globals().localDataPath = dir.path();
    appEnv().setValues({{QStringLiteral("QV_DEFAULT_PIN"), QStringLiteral("8426")}});
    getIt().registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    getIt().registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
    getIt().registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
    getIt().registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
    getIt().registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
    StorageRepository& storage = getIt().get<StorageRepository>();
    await(storage.initCoreStorage());
    await([&]() -> QCoro::Task<> { co_await storage.initDataStroage(QStringLiteral("bench")); }());

    GuidePanel panel(kProgrammes);
    globals().isM3uPlaylist = false;
    globals().serverTimeOffset = 0;
    globals().apiBaseUrl = PanelAddress::apiBaseUrl(panel.base(), QStringLiteral("u"), QStringLiteral("p"));
    globals().serverBaseUrl = panel.base();

    auto window = std::make_unique<QWidget>();
    window->resize(1300, 800);
    auto* navigator = new Navigator(window.get());
    Navigator::setRoot(navigator);
    auto* content = new ContentBloc;
    content->setParent(window.get());
    BlocProvider::provide(window.get(), content);
    window->show();
    content->loadContents();
    if (!waitUntil([&] { return content->state().channels.size() == 2; }, 20000)) {
        std::fprintf(stderr, "catchup_grid: the panel's catalogue did not load\n");
        return;
    }

    auto* screen = new ReplyScreen;
    navigator->push(screen);
    if (!waitUntil([&] { return !screen->needsRefresh() && !screen->isLoading() && screen->grid()->size() == kProgrammes; }, 20000)) {
        std::fprintf(stderr, "catchup_grid: the first channel's day did not show\n");
        return;
    }
    waitUntil([] { return false; }, 300);

    QElapsedTimer clock;
    clock.start();
    PaintStamp stamp;
    stamp.clock = &clock;
    double writtenAt = -1;
    panel.written = [&] { writtenAt = clock.nsecsElapsed() / 1e6; };
    screen->grid()->viewport()->installEventFilter(&stamp);

    std::vector<double> spans;
    for (int run = 0; run <= runs; ++run) {
        const int row = (run + 1) % 2;  // the other channel each time
        const ProgramModelPtr before = screen->grid()->programAt(0);
        writtenAt = -1;
        stamp.paintedAt = -1;
        stamp.armed = [&, before] {
            return !screen->isLoading() && screen->grid()->size() == kProgrammes && screen->grid()->programAt(0) != before;
        };
        screen->selectChannel(row);
        if (!waitUntil([&] { return stamp.paintedAt >= 0; }, 20000) || writtenAt < 0) {
            std::fprintf(stderr, "catchup_grid: run %d did not paint the day\n", run);
            return;
        }
        if (run > 0) spans.push_back(stamp.paintedAt - writtenAt);  // the first run warms up
        waitUntil([] { return false; }, 100);
    }
    qvbench::figure("catchup_grid", qvbench::median(spans), "ms");

    screen->grid()->viewport()->removeEventFilter(&stamp);
    panel.written = {};
    window.reset();
    Navigator::setRoot(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    getIt().reset();
    appEnv().setValues({});
    resetGlobals();
}
