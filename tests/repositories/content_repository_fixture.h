#pragma once

#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/panel_address.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server.h"
#include "support/test_support.h"

#include <QHash>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

// A scripted panel on the loopback server: one reply per action (an empty list by default),
// and a log of the actions asked for.
class FakePanel {
public:
    using Reply = LoopbackServer::Reply;

    explicit FakePanel(LoopbackServer& server) {
        server.route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) { return answer(hit); });
    }

    void set(const QString& action, Reply reply) { replies_[action] = std::move(reply); }
    void set(const QString& action, const QByteArray& json) {
        Reply reply;
        reply.body = json;
        replies_[action] = reply;
    }
    void setAll(const QByteArray& json) {
        for (const QString& action : listActions()) set(action, json);
    }

    int hits(const QString& action) const { return int(actions_.count(action)); }
    int listHits() const {
        int n = 0;
        for (const QString& action : listActions()) n += hits(action);
        return n;
    }
    const QStringList& actions() const { return actions_; }
    const QList<QUrlQuery>& queries() const { return queries_; }
    void clearLog() {
        actions_.clear();
        queries_.clear();
    }

    static const QStringList& listActions() {
        static const QStringList actions{"get_vod_categories", "get_series_categories", "get_live_categories",
                                         "get_vod_streams",    "get_series",            "get_live_streams"};
        return actions;
    }

private:
    Reply answer(const LoopbackServer::Hit& hit) {
        QUrlQuery query(QString::fromLatin1(hit.query));
        const QString action = query.queryItemValue(QStringLiteral("action"));
        actions_.push_back(action);
        queries_.push_back(query);
        if (auto it = replies_.constFind(action); it != replies_.constEnd()) return *it;
        Reply empty;
        empty.body = "[]";
        return empty;
    }

    QHash<QString, Reply> replies_;
    QStringList actions_;
    QList<QUrlQuery> queries_;
};

// A fresh store with playlist 7 selected, the panel at the loopback server and a repository
// whose clock the test sets.
class ContentRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobals();
        getIt().reset();
        ASSERT_TRUE(dir.isValid());
        globals().localDataPath = dir.path();
        globals().apiBaseUrl = PanelAddress::apiBaseUrl(server.base(), QStringLiteral("user"), QStringLiteral("pass"));
        open();
    }

    // The store over `dir` with playlist 7 selected, and a repository on it.
    void open() {
        storage = new StorageRepository;
        getIt().replaceInstance<StorageRepository>(storage, true);
        qvtest::await(storage->initCoreStorage());
        selectPlaylist("7");
        repo = std::make_unique<ContentRepository>();
        repo->setClock([this] { return clock; });
    }

    // The player started again: new store and repository objects over the same files.
    void restart() {
        repo.reset();
        getIt().reset();
        open();
    }

    void TearDown() override {
        repo.reset();
        getIt().reset();
        resetGlobals();
    }

    void selectPlaylist(const QString& id) { ASSERT_TRUE(qvtest::await(storage->initDataStroage(id))); }

    struct Loaded {
        QList<CategoryModelPtr> movieCategories, seriesCategories, channelCategories;
        QList<ContentModelPtr> movies, series;
        QList<ChannelModelPtr> channels;
    };

    // One load in the content state holder's order.
    Loaded load() {
        Loaded l;
        l.movieCategories = qvtest::await(repo->getCategories(ContentsType::movie));
        l.seriesCategories = qvtest::await(repo->getCategories(ContentsType::series));
        l.channelCategories = qvtest::await(repo->getCategories(ContentsType::channel));
        l.movies = qvtest::await(repo->getContents(ContentsType::movie));
        l.series = qvtest::await(repo->getContents(ContentsType::series));
        l.channels = qvtest::await(repo->getChannels());
        return l;
    }

    // The refresh time `hours` before the clock, as the store keeps it.
    QString hoursAgo(int hours) const {
        return clock.addSecs(-3600LL * hours).toString(QString::fromLatin1(ContentRepository::kUpdateDateFormat));
    }
    QString storedDate() const { return storage->getStringData(QString::fromLatin1(ContentRepository::kUpdateDateKey)); }

    QTemporaryDir dir;
    LoopbackServer server;
    FakePanel panel{server};
    StorageRepository* storage = nullptr;
    std::unique_ptr<ContentRepository> repo;
    // Half past the hour, so that "23 hours ago" in whole hours is 23.5 hours back.
    QDateTime clock{QDate(2025, 6, 10), QTime(12, 30)};
};
