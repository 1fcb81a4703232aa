#include "platform/net/http_client.h"

#include "support/loopback_server.h"
#include "support/loopback_server_thread.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { MyHttpOverrides::install(); }
    void TearDown() override { HttpClient::setUserAgent(QString()); }
    LoopbackServer server;
};

TEST_F(HttpClientTest, EveryRequestCarriesTheProductUserAgent) {
    server.route("GET", "/a", LoopbackServer::Reply{200, "x"});
    server.route("POST", "/b", LoopbackServer::Reply{200, "{}"});
    HttpClient client(5s);
    qvtest::await(client.get(server.url("/a")));
    qvtest::await(client.post(server.url("/b"), "{\"data\":\"x\"}"));
    ASSERT_EQ(server.hits().size(), 2);
    for (const auto& hit : server.hits()) EXPECT_EQ(hit.header("User-Agent"), "Quorvia Player");
    EXPECT_EQ(server.hits()[1].header("Content-Type"), "application/json");
    EXPECT_EQ(server.hits()[1].body, "{\"data\":\"x\"}");
}

TEST_F(HttpClientTest, OnlyTwoHundredsCountAsSuccess) {
    struct Case {
        int status;
        bool ok;
    };
    const Case cases[] = {{200, true}, {204, true}, {299, true}, {301, false}, {404, false}, {500, false}};
    HttpClient client(5s);
    for (const Case& c : cases) {
        server.route("GET", "/s", LoopbackServer::Reply{c.status, "body"});
        const HttpResponse r = qvtest::await(client.get(server.url("/s")));
        EXPECT_EQ(r.ok, c.ok) << c.status;
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(HttpClientTest, BodiesArriveWholeWhateverTheirSizeAndFraming) {
    // Bytes that differ along the whole body, so a piece lost, doubled or reordered shows.
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char((i * 131 + i / 4099) & 0xff);
    struct Case {
        const char* path;
        QByteArray body;
        bool chunked;
    };
    const Case cases[] = {
        {"/big", big, false}, {"/big-chunked", big, true}, {"/empty", QByteArray(), false}, {"/small", "{}", true}};
    HttpClient client(10s);
    for (const Case& c : cases) {
        LoopbackServer::Reply reply{200, c.body};
        reply.chunked = c.chunked;
        server.route("GET", c.path, reply);
        const HttpResponse r = qvtest::await(client.get(server.url(QString::fromLatin1(c.path))), 20000);
        EXPECT_TRUE(r.ok) << c.path;
        EXPECT_EQ(r.body.size(), c.body.size()) << c.path;
        EXPECT_TRUE(r.body == c.body) << c.path;
    }
}

TEST_F(HttpClientTest, SilentServerEndsInTimeOutAndCutBodyFails) {
    LoopbackServer::Reply hang;
    hang.mode = LoopbackServer::Reply::Mode::hang;
    server.route("GET", "/hang", hang);
    LoopbackServer::Reply cut{200, QByteArray(5000, 'x')};
    cut.mode = LoopbackServer::Reply::Mode::closeMidBody;
    server.route("GET", "/cut", cut);

    HttpClient client(300ms);
    const HttpResponse timedOut = qvtest::await(client.get(server.url("/hang")));
    EXPECT_FALSE(timedOut.ok);
    EXPECT_TRUE(timedOut.timedOut);
    const HttpResponse truncated = qvtest::await(client.get(server.url("/cut")));
    EXPECT_FALSE(truncated.ok);
}

TEST_F(HttpClientTest, RepliesOverTheLimitAreRefusedWhileTheyArrive) {
    using Reply = LoopbackServer::Reply;
    constexpr qint64 kLimit = 256 * 1024;
    const QByteArray atLimit(kLimit, 'a');
    const QByteArray overLimit(kLimit + 1, 'o');
    Reply huge{200, "[1,2,3]"};
    huge.declaredLength = 1000LL * 1000 * 1000 * 1000;  // refused from the header alone
    Reply overChunked{200, overLimit};
    overChunked.chunked = true;
    LoopbackServerThread floods([=](LoopbackServer& s) {
        s.route("GET", "/endless-chunked", Reply::endlessBody(true));
        s.route("GET", "/endless-unframed", Reply::endlessBody(false));
        s.route("POST", "/post-endless", Reply::endlessBody(true));
        s.route("GET", "/over-declared", Reply{200, overLimit});
        s.route("GET", "/over-chunked", overChunked);
        s.route("GET", "/huge-declared", huge);
        s.route("GET", "/at-limit", Reply{200, atLimit});
    });
    struct Case {
        const char* path;
        bool ok;
    };
    const Case cases[] = {{"/endless-chunked", false}, {"/endless-unframed", false}, {"/over-declared", false},
                          {"/over-chunked", false},    {"/huge-declared", false},    {"/at-limit", true}};
    HttpClient client(10s);
    client.setLimits(HttpLimits{kLimit, 20s});
    for (const Case& c : cases) {
        const HttpResponse r = qvtest::await(client.get(floods.url(QString::fromLatin1(c.path))), 30000);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.tooLarge, !c.ok) << c.path;
        EXPECT_FALSE(r.timedOut) << c.path;
        EXPECT_EQ(r.body.size(), c.ok ? kLimit : 0) << c.path;
    }
    // The same limits for a POST, given with the request. (Qt sometimes stalls a flood answering
    // a POST before the limit is reached; the request then ends at its time-out instead.)
    HttpClient unlimited(2s);
    const HttpResponse posted =
        qvtest::await(unlimited.post(floods.url("/post-endless"), "{}", {}, HttpLimits{kLimit, 5s}), 30000);
    EXPECT_FALSE(posted.ok);
    EXPECT_TRUE(posted.tooLarge || posted.timedOut);
    EXPECT_TRUE(posted.body.isEmpty());
    // A refused flood leaves the client free for the next request.
    EXPECT_TRUE(qvtest::await(client.get(floods.url("/at-limit"))).ok);
}

TEST_F(HttpClientTest, ADrippingServerFailsAtTheDeadline) {
    // One byte a second never trips the time-out of silence; only the deadline ends it.
    server.route("GET", "/drip", LoopbackServer::Reply::drip(QByteArray(20, 'd'), 1, 1000));
    server.route("GET", "/quick", LoopbackServer::Reply{200, "{}"});
    HttpClient client(5s);
    client.setLimits(HttpLimits{1024, 2500ms});
    const HttpResponse dripped = qvtest::await(client.get(server.url("/drip")), 30000);
    EXPECT_FALSE(dripped.ok);
    EXPECT_TRUE(dripped.timedOut);
    EXPECT_TRUE(dripped.body.isEmpty());
    // The deadline of a finished request fires into nothing.
    EXPECT_TRUE(qvtest::await(client.get(server.url("/quick"))).ok);
}

TEST_F(HttpClientTest, ABodyShorterThanItsDeclaredLengthFails) {
    // A whole JSON array followed by a close before the declared length: Qt takes the close for
    // the end in some runs, so several runs.
    QByteArray array = "[";
    while (array.size() < 45000) array += "{\"stream_id\":1,\"name\":\"x\"},";
    array.back() = ']';
    LoopbackServer::Reply cut{200, array};
    cut.declaredLength = 1000000;
    server.route("GET", "/cut", cut);
    HttpClient client(5s);
    for (int run = 0; run < 8; ++run) {
        const HttpResponse r = qvtest::await(client.get(server.url("/cut")));
        EXPECT_FALSE(r.ok) << run;
        EXPECT_TRUE(r.body.isEmpty()) << run;
    }
}

TEST_F(HttpClientTest, SameOriginRequestsFollowNoRedirectToAnotherHost) {
    LoopbackServer other;
    other.route("GET", "/there", LoopbackServer::Reply{200, "{\"moved\":true}"});
    server.route("GET", "/away", LoopbackServer::Reply::redirect(other.otherHostUrl("/there")));
    server.route("GET", "/here", LoopbackServer::Reply::redirect(server.url("/final")));
    server.route("GET", "/final", LoopbackServer::Reply{200, "{}"});
    HttpClient client(5s);
    HttpLimits sameOrigin{1024, 10s, true};
    const HttpResponse away = qvtest::await(client.get(server.url("/away?api_key=k"), {}, sameOrigin));
    EXPECT_FALSE(away.ok);
    EXPECT_TRUE(other.hits().isEmpty());
    EXPECT_TRUE(qvtest::await(client.get(server.url("/here"), {}, sameOrigin)).ok);
    // Other requests still follow a redirect to another host.
    EXPECT_TRUE(qvtest::await(client.get(server.url("/away"))).ok);
    EXPECT_EQ(other.hits().size(), 1);
}

TEST_F(HttpClientTest, ErrorTextsNeverCarryTheAddress) {
    HttpClient client(2s);
    // Nothing listens on port 1.
    const HttpResponse r = qvtest::await(client.get(QUrl("http://127.0.0.1:1/player_api.php?username=u&password=secret")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.contains("secret"));
    EXPECT_FALSE(r.error.contains("127.0.0.1"));
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndRemovesItOnFailure) {
    QTemporaryDir dir;
    const QByteArray big(300000, 'm');
    server.route("GET", "/file", LoopbackServer::Reply{200, big, "application/octet-stream"});
    server.route("GET", "/missing", LoopbackServer::Reply{404, "no"});
    HttpClient client(0ms);
    const QString target = dir.filePath("setup.exe");
    EXPECT_TRUE(qvtest::await(client.download(server.url("/file"), target)).ok);
    EXPECT_EQ(qvtest::readFile(target), big);
    const QString other = dir.filePath("other.exe");
    EXPECT_FALSE(qvtest::await(client.download(server.url("/missing"), other)).ok);
    EXPECT_FALSE(QFile::exists(other));
}

}  // namespace
