#include "platform/net/http_client.h"

#include "support/loopback_server.h"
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
