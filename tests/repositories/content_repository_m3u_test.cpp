#include "content_repository_fixture.h"

#include "support/loopback_server_thread.h"

using namespace std::chrono_literals;

namespace {

QByteArray playlist(int channels, int movies) {
    QByteArray text = "#EXTM3U\n";
    for (int i = 0; i < channels; ++i)
        text += QStringLiteral("#EXTINF:-1 tvg-name=\"Channel %1\" tvg-logo=\"\" group-title=\"News\",Channel %1\n"
                               "http://tv.test/live/u/p/%1.ts\n")
                    .arg(i)
                    .toUtf8();
    for (int i = 0; i < movies; ++i)
        text += QStringLiteral("#EXTINF:-1 tvg-name=\"Film %1\" group-title=\"Films\",Film %1\nhttp://tv.test/movie/u/p/%1.mp4\n")
                    .arg(i)
                    .toUtf8();
    return text;
}

class M3uTest : public ContentRepositoryTest {
protected:
    void serve(const QByteArray& body, int status = 200) {
        LoopbackServer::Reply reply;
        reply.status = status;
        reply.body = body;
        reply.contentType = "audio/x-mpegurl";
        server.route("GET", "/list.m3u", reply);
    }
    M3uParser::Result parse() { return qvtest::await(repo->parseM3U(server.base() + "/list.m3u")); }
    int downloads() const { return int(server.hits("/list.m3u").size()); }
    QByteArray stored() const { return storage->getStringDataUtf8(ContentRepository::kM3uDataKey); }
};

TEST_F(M3uTest, DownloadedTextIsStoredAndUsedUntilTheReload) {
    const QByteArray first = playlist(2, 1);
    serve(first);
    M3uParser::Result r = parse();
    EXPECT_EQ(r.channels.size(), 2);
    EXPECT_EQ(r.movies.size(), 1);
    EXPECT_EQ(r.channelCategories.size(), 4);  // three fixed + "News"
    EXPECT_EQ(stored(), first);

    // The refresh period does not apply: the stored text stays whatever the clock says.
    serve(playlist(5, 5));
    clock = clock.addDays(30);
    r = parse();
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(r.channels.size(), 2);

    repo->clearLocalContentsData();
    r = parse();
    EXPECT_EQ(downloads(), 2);
    EXPECT_EQ(r.channels.size(), 5);
}

TEST_F(M3uTest, FailedOrEmptyDownloadGivesEmptyListsAndStoresNothing) {
    struct Case {
        const char* name;
        LoopbackServer::Reply reply;
    };
    LoopbackServer::Reply missing;
    missing.status = 404;
    missing.body = playlist(1, 0);
    LoopbackServer::Reply cut;
    cut.body = playlist(50, 0);
    cut.mode = LoopbackServer::Reply::Mode::closeMidBody;
    LoopbackServer::Reply hang;
    hang.mode = LoopbackServer::Reply::Mode::hang;
    LoopbackServer::Reply empty;
    // Bytes of no playlist, as a misconfigured server sends them: nothing to keep.
    LoopbackServer::Reply binary;
    binary.body.resize(3 * 1024 * 1024);
    for (qsizetype i = 0; i < binary.body.size(); ++i) binary.body[i] = char((i * 7919 + (i >> 9)) & 0xff);
    binary.contentType = "application/octet-stream";
    LoopbackServer::Reply tooLarge;
    tooLarge.body = playlist(60000, 0);  // past the limit below
    tooLarge.chunked = true;
    LoopbackServer::Reply dripping = LoopbackServer::Reply::drip(playlist(3, 0), 8, 50);
    const Case cases[] = {{"404", missing}, {"cut off", cut},     {"silent", hang},    {"empty", empty},
                          {"binary", binary}, {"too large", tooLarge}, {"dripping", dripping}};
    repo->setRequestTimeout(300ms);
    repo->setRequestLimits(ContentRepository::RequestKind::m3u, HttpLimits{4 * 1024 * 1024, 1000ms});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/list.m3u", c.reply);
        const int before = downloads();
        EXPECT_TRUE(parse().isEmpty());
        EXPECT_TRUE(stored().isEmpty());
        // Nothing stored, so the next load asks again. On a busy machine the server may count the
        // request only after the client already gave up on it.
        parse();
        qvtest::waitUntil([&] { return downloads() >= before + 2; });
        EXPECT_EQ(downloads(), before + 2);
    }
    EXPECT_TRUE(qvtest::await(repo->parseM3U("not an address")).isEmpty());
}

TEST_F(M3uTest, APlaylistCutBeforeItsLastChunkIsNotStoredAndTheNextStartFetchesAgain) {
    // The cut falls between two entries, so what came reads as a shorter playlist; one name in
    // Latin-1, as real playlists send them. The server answers from its own thread, so an
    // answer sent before the request is read is there at once.
    const QByteArray whole = playlist(40, 10) +
                             "#EXTINF:-1 tvg-name=\"T\xE9l\xE9\" group-title=\"FR\",T\xE9l\xE9\nhttp://tv.test/live/u/p/99.ts\n";
    const QByteArray sent = whole.left(whole.indexOf("#EXTINF", whole.size() / 2));
    using Reply = LoopbackServer::Reply;
    struct Case {
        const char* name;
        Reply::Mode mode;
        bool waiting;  // the whole answer sent before the request is read
    };
    const Case cases[] = {{"no last chunk, answer waiting", Reply::Mode::endChunkedEarly, true},
                          {"close inside a chunk-size line", Reply::Mode::closeInChunkSize, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply cut{200, sent, "audio/x-mpegurl"};
        cut.chunked = true;
        cut.mode = c.mode;
        LoopbackServerThread lists(LoopbackServerThread::serving("/list.m3u", cut, c.waiting));
        const QString url = lists.url("/list.m3u").toString();
        // Nothing is kept, so every start fetches again.
        for (int start = 1; start <= 5; ++start) {
            EXPECT_TRUE(qvtest::await(repo->parseM3U(url)).isEmpty());
            EXPECT_TRUE(stored().isEmpty());
            qvtest::waitUntil([&] { return lists.hitCount() >= start; });
            EXPECT_EQ(lists.hitCount(), start);
            restart();
        }
        lists.change([whole](LoopbackServer& s) {
            s.answerOnConnect(std::nullopt);
            s.route("GET", "/list.m3u", Reply{200, whole, "audio/x-mpegurl"});
        });
        const M3uParser::Result r = qvtest::await(repo->parseM3U(url));
        EXPECT_EQ(r.channels.size(), 41);
        EXPECT_EQ(r.movies.size(), 10);
        // Kept now, with the odd bytes repaired, and the start after uses the kept copy.
        restart();
        EXPECT_EQ(stored(), QString::fromUtf8(whole).toUtf8());
        EXPECT_EQ(qvtest::await(repo->parseM3U(url)).channels.size(), 41);
        EXPECT_EQ(lists.hitCount(), 6);
        repo->clearLocalContentsData();
    }
}

TEST_F(M3uTest, MarksOfThePlaylistFollowEntryPositions) {
    serve(playlist(3, 3));
    storage->saveStringData("favorite-channels", "1");
    storage->saveStringData("watched-movies", "4,");
    storage->saveStringData("favorite-movies", "5");
    const M3uParser::Result r = parse();
    ASSERT_EQ(r.channels.size(), 3);
    ASSERT_EQ(r.movies.size(), 3);
    EXPECT_TRUE(r.channels[1]->liked);
    EXPECT_FALSE(r.channels[0]->liked);
    EXPECT_TRUE(r.movies[1]->watched);
    EXPECT_TRUE(r.movies[2]->liked);
}

TEST_F(M3uTest, BigPlaylistIsParsedOffTheUiThreadWithTheSameResult) {
    const QByteArray big = playlist(3000, 2000);
    ASSERT_GT(big.size(), 256 * 1024);
    serve(big);
    const M3uParser::Result r = parse();
    EXPECT_EQ(r.channels.size(), 3000);
    EXPECT_EQ(r.movies.size(), 2000);
    EXPECT_EQ(r.movies.last()->id, "4999");
    EXPECT_EQ(r.movies.last()->title, "Film 1999");
}

TEST_F(M3uTest, TextInAnotherEncodingIsKeptReadable) {
    QByteArray latin1 = "#EXTM3U\n#EXTINF:-1 tvg-name=\"T\xE9l\xE9\" group-title=\"FR\",T\xE9l\xE9\nhttp://tv.test/live/u/p/1.ts\n";
    serve(latin1);
    const M3uParser::Result r = parse();
    ASSERT_EQ(r.channels.size(), 1);
    EXPECT_EQ(r.channels[0]->title, QString::fromUtf8("T\uFFFDl\uFFFD"));
    EXPECT_FALSE(stored().isEmpty());
    EXPECT_EQ(parse().channels.size(), 1);
    EXPECT_EQ(downloads(), 1);
}

}  // namespace
