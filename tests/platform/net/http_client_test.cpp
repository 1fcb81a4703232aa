/*
 * Drives HttpClient against loopback HTTP servers, some of them on threads of their own, and
 * checks what each request resolves to: the ok, status, timedOut and tooLarge flags, the body, the
 * error text and, for downloads, the file on disk. Each test sets up its routes first. It then
 * awaits client calls through qvtest::await and afterwards inspects the hits the servers recorded.
 * The fixture's server lives for a single test, and TearDown clears the user agent so that a
 * setting made in one test does not carry into the next. OpenCount watches a local file with
 * inotify so a test can tell whether any request opened it.
 */
#include "platform/net/http_client.h"

#include "support/loopback_server.h"
#include "support/loopback_server_thread.h"
#include "support/scoped_env_var.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Counts the opens of one file, by anyone, from the moment it is made.
class OpenCount {
public:
    // The watch is added in the constructor, so only opens after construction are counted. The
    // descriptor is non-blocking, so opens() can drain it without waiting.
    explicit OpenCount(const QString& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenCount() { ::close(fd_); }
    // Copying is deleted because the object owns the inotify descriptor that the destructor
    // closes.
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;

    // Drains every queued event and adds the opens to a running total, so each call returns all
    // opens since construction. Once the queue is empty, the non-blocking read returns -1 and the
    // loop ends.
    int opens() {
        // Aligned for inotify_event so the records read into it can be viewed in place.
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(fd_, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) ++opens_;
                // Records vary in length: each is the fixed header plus len bytes of name, so the
                // next one starts sizeof(inotify_event) + len further on.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens_;
    }

private:
    int fd_;
    int opens_ = 0;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { MyHttpOverrides::install(); }
    // Restores an empty user agent after each test so that a change does not leak into the next
    // test.
    void TearDown() override { HttpClient::setUserAgent(QString()); }
    LoopbackServer server;
};

TEST_F(HttpClientTest, EveryRequestCarriesTheProductUserAgent) {
    server.route("GET", "/a", LoopbackServer::Reply{200, "x"});
    server.route("POST", "/b", LoopbackServer::Reply{200, "{}"});
    HttpClient client(5s);
    qvtest::await(client.get(server.url("/a")));
    qvtest::await(client.post(server.url("/b"), "{\"data\":\"x\"}"));
    // Hits are in request order, so index 1 is the POST, whose JSON content type and body are
    // checked below.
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
    // 299 is the last status listed as a success and 301 the first listed as a failure, so both
    // edges of the 2xx range are covered.
    const Case cases[] = {{200, true}, {204, true}, {299, true}, {301, false}, {404, false}, {500, false}};
    HttpClient client(5s);
    for (const Case& c : cases) {
        // The same path is routed again in each round; the status check below shows that each
        // round saw the new reply.
        server.route("GET", "/s", LoopbackServer::Reply{c.status, "body"});
        const HttpResponse r = qvtest::await(client.get(server.url("/s")));
        EXPECT_EQ(r.ok, c.ok) << c.status;
        EXPECT_EQ(r.status, c.status);
    }
}

TEST_F(HttpClientTest, BodiesArriveWholeWhateverTheirSizeAndFraming) {
    // Bytes that differ along the whole body, so a piece lost, doubled or reordered shows.
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The i / 4099 term shifts the pattern by one every 4099 bytes, so it does not simply repeat
    // every 256 bytes. For example, i = 1 gives 131, and i = 4099 gives (536969 + 1) & 0xff = 138.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char((i * 131 + i / 4099) & 0xff);
    struct Case {
        const char* path;
        QByteArray body;
        bool chunked;
    };
    // A body of 3,145,745 bytes sent both plain and chunked, an empty plain body, and a two-byte
    // chunked body.
    const Case cases[] = {
        {"/big", big, false}, {"/big-chunked", big, true}, {"/empty", QByteArray(), false}, {"/small", "{}", true}};
    HttpClient client(10s);
    for (const Case& c : cases) {
        LoopbackServer::Reply reply{200, c.body};
        reply.chunked = c.chunked;
        server.route("GET", c.path, reply);
        const HttpResponse r = qvtest::await(client.get(server.url(QString::fromLatin1(c.path))), 20000);
        EXPECT_TRUE(r.ok) << c.path;
        // Size is compared with EXPECT_EQ so a failure prints two numbers. Content is compared
        // with EXPECT_TRUE so a mismatch does not print megabytes of bytes.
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

    // 300 ms of silence ends the hanging request. The cut reply promises 5000 bytes, but its
    // connection closes before they all arrive.
    HttpClient client(300ms);
    const HttpResponse timedOut = qvtest::await(client.get(server.url("/hang")));
    EXPECT_FALSE(timedOut.ok);
    EXPECT_TRUE(timedOut.timedOut);
    const HttpResponse truncated = qvtest::await(client.get(server.url("/cut")));
    EXPECT_FALSE(truncated.ok);
}

TEST_F(HttpClientTest, RepliesOverTheLimitAreRefusedWhileTheyArrive) {
    using Reply = LoopbackServer::Reply;
    // 256 KiB is 262,144 bytes; the at-limit body is exactly that size and the over-limit body is
    // one byte more.
    constexpr qint64 kLimit = 256 * 1024;
    const QByteArray atLimit(kLimit, 'a');
    const QByteArray overLimit(kLimit + 1, 'o');
    Reply huge{200, "[1,2,3]"};
    huge.declaredLength = 1000LL * 1000 * 1000 * 1000;  // refused from the header alone
    Reply overChunked{200, overLimit};
    overChunked.chunked = true;
    // The flooding routes are served from a server thread of their own.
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
    // Sets a 262,144-byte cap and a 20 s deadline for every request this client makes.
    client.setLimits(HttpLimits{kLimit, 20s});
    for (const Case& c : cases) {
        const HttpResponse r = qvtest::await(client.get(floods.url(QString::fromLatin1(c.path))), 30000);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        // Every refusal must be flagged tooLarge and never as a time-out, and a refused reply
        // keeps none of the bytes it did receive. Only /at-limit yields its 262,144 bytes.
        EXPECT_EQ(r.tooLarge, !c.ok) << c.path;
        EXPECT_FALSE(r.timedOut) << c.path;
        EXPECT_EQ(r.body.size(), c.ok ? kLimit : 0) << c.path;
    }
    // The same limits for a POST, given with the request. (Qt sometimes stalls a flood answering
    // a POST before the limit is reached; the request then ends at its time-out instead.)
    HttpClient unlimited(2s);
    // This client has no limits of its own and a 2 s time-out; the HttpLimits passed with the
    // request supply the 262,144-byte cap and a 5 s deadline.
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
    // Twenty bytes at one per second would take 20 s. The 5 s silence time-out never fires, the
    // 1024-byte cap is never reached, and the 2,500 ms deadline ends the request.
    client.setLimits(HttpLimits{1024, 2500ms});
    const HttpResponse dripped = qvtest::await(client.get(server.url("/drip")), 30000);
    EXPECT_FALSE(dripped.ok);
    EXPECT_TRUE(dripped.timedOut);
    // A request ended by its deadline keeps none of the bytes that had dripped in.
    EXPECT_TRUE(dripped.body.isEmpty());
    // The deadline of a finished request fires into nothing.
    EXPECT_TRUE(qvtest::await(client.get(server.url("/quick"))).ok);
}

TEST_F(HttpClientTest, ABodyShorterThanItsDeclaredLengthFails) {
    // A whole JSON array followed by a close before the declared length: Qt takes the close for
    // the end in some runs, so several runs.
    QByteArray array = "[";
    while (array.size() < 45000) array += "{\"stream_id\":1,\"name\":\"x\"},";
    // Replacing the trailing comma makes the body a complete JSON array, so only the declared
    // 1,000,000 bytes, against about 45,000 sent, reveal the cut.
    array.back() = ']';
    LoopbackServer::Reply cut{200, array};
    cut.declaredLength = 1000000;
    server.route("GET", "/cut", cut);
    HttpClient client(5s);
    for (int run = 0; run < 8; ++run) {
        const HttpResponse r = qvtest::await(client.get(server.url("/cut")));
        EXPECT_FALSE(r.ok) << run;
        // A failed reply must not hand back the part that did arrive.
        EXPECT_TRUE(r.body.isEmpty()) << run;
    }
}

TEST_F(HttpClientTest, AChunkedReplyCutBeforeItsLastChunkFails) {
    // Bytes that are no text, framed as a whole reply but for its end. A whole answer already
    // waiting as the request goes out, and a close that comes with the first digits of a
    // chunk-size line, are the two ways such a cut passes for a whole reply most easily; the
    // server answers from its own thread, so the answer is there at once.
    QByteArray body(2000, Qt::Uninitialized);
    // Each byte lies between 0x80 and 0xFF, so none of them is ASCII text; for example, i = 1
    // gives 0x80 + 37 = 0xA5.
    for (qsizetype i = 0; i < body.size(); ++i) body[i] = char(0x80 + (i * 37) % 128);
    using Mode = LoopbackServer::Reply::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool waiting;
        bool ok;
    };
    // The last case is whole and must pass, which shows the other failures come from the cut
    // itself and not from chunked framing or a waiting answer.
    const Case cases[] = {
        {"no last chunk, answer waiting", Mode::endChunkedEarly, true, false},
        {"close in a chunk-size line", Mode::closeInChunkSize, false, false},
        {"close in a chunk-size line, answer waiting", Mode::closeInChunkSize, true, false},
        {"no last chunk", Mode::endChunkedEarly, false, false},
        {"whole, answer waiting", Mode::normal, true, true},
    };
    HttpClient client(5s);
    for (const Case& c : cases) {
        LoopbackServer::Reply reply{200, body, "application/octet-stream"};
        reply.chunked = true;
        reply.mode = c.mode;
        // A fresh server thread for each case, shadowing the fixture's server; c.waiting selects
        // the waiting-answer variant described above.
        LoopbackServerThread server(LoopbackServerThread::serving("/cut", reply, c.waiting));
        for (int run = 0; run < 5; ++run) {
            const HttpResponse r = qvtest::await(client.get(server.url("/cut")));
            EXPECT_EQ(r.ok, c.ok) << c.name << ", run " << run;
            EXPECT_FALSE(r.timedOut) << c.name;
            // A failed reply must carry an empty body, never the part that arrived before the cut.
            EXPECT_TRUE(r.body == (c.ok ? body : QByteArray())) << c.name;
        }
    }
}

TEST_F(HttpClientTest, SameOriginRequestsFollowNoRedirectToAnotherHost) {
    LoopbackServer other;
    other.route("GET", "/there", LoopbackServer::Reply{200, "{\"moved\":true}"});
    // otherHostUrl names a second host, so this redirect leaves the origin; the api_key query on
    // the request is what must not travel there.
    server.route("GET", "/away", LoopbackServer::Reply::redirect(other.otherHostUrl("/there")));
    server.route("GET", "/here", LoopbackServer::Reply::redirect(server.url("/final")));
    server.route("GET", "/final", LoopbackServer::Reply{200, "{}"});
    HttpClient client(5s);
    // The fields are a 1024-byte limit, a 10 s deadline, and true for staying on the same origin.
    HttpLimits sameOrigin{1024, 10s, true};
    const HttpResponse away = qvtest::await(client.get(server.url("/away?api_key=k"), {}, sameOrigin));
    EXPECT_FALSE(away.ok);
    // The other server got no hit, so the redirect was refused before any request reached the
    // second host.
    EXPECT_TRUE(other.hits().isEmpty());
    EXPECT_TRUE(qvtest::await(client.get(server.url("/here"), {}, sameOrigin)).ok);
    // Other requests still follow a redirect to another host.
    EXPECT_TRUE(qvtest::await(client.get(server.url("/away"))).ok);
    // Exactly one hit, from the request just above, confirms that the earlier same-origin request
    // reached nothing there.
    EXPECT_EQ(other.hits().size(), 1);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAsBrowsersFollowThemAndNotForEver) {
    using Reply = LoopbackServer::Reply;
    // Echoes the method, a space and the body, so each case shows which method and body arrived
    // after the redirects.
    server.route("*", "/final", [](const LoopbackServer::Hit& hit) { return Reply{200, hit.method + ' ' + hit.body}; });
    server.route("*", "/see-other", Reply::redirect(server.url("/final"), 303));
    // "final" resolves against /found, giving /final on the same server.
    server.route("*", "/found", Reply::redirect(QUrl("final"), 302));  // relative to the asked address
    server.route("*", "/temporary", Reply::redirect(server.url("/final"), 307));
    server.route("*", "/loop", Reply::redirect(server.url("/loop"), 302));
    struct Case {
        const char* path;
        bool ok;
        QByteArray body;
    };
    // 303 and 302 turn the POST into a GET without a body, giving "GET ". 307 keeps both the
    // method and the body. The self-redirect of /loop must fail with an empty body.
    const Case cases[] = {{"/see-other", true, "GET "},
                          {"/found", true, "GET "},
                          {"/temporary", true, "POST {\"a\":1}"},
                          {"/loop", false, ""}};
    HttpClient client(5s);
    for (const Case& c : cases) {
        const HttpResponse r = qvtest::await(client.post(server.url(QString::fromLatin1(c.path)), "{\"a\":1}"));
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        // A loop ends by its count of redirects, long before the time-out.
        EXPECT_FALSE(r.timedOut) << c.path;
    }
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenAlsoWhereARedirectLeads) {
    QTemporaryDir dir;
    const QString local = dir.filePath("playlist.m3u");
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is written before OpenCount exists, so this open is not counted.
        file.write("#EXTM3U\n#EXTINF:-1,Local\nhttp://tv.test/1.ts\n");
    }
    OpenCount opened(local);
    // Two file forms are tried: one with the host localhost and one with an empty host.
    const QString fileUrl = "file://localhost" + local;
    // A protocol libcurl knows, aimed at the loopback server: spoken, it would carry a request
    // of the attacker's making there.
    const QString gopher = QStringLiteral("gopher://127.0.0.1:%1/_GET%20/smuggled%20HTTP/1.0%0D%0A%0D%0A").arg(server.port());
    server.route("GET", "/to-file", LoopbackServer::Reply::redirect(QUrl(fileUrl)));
    server.route("GET", "/to-gopher", LoopbackServer::Reply::redirect(QUrl(gopher)));
    // Three addresses with non-HTTP schemes used directly, then two HTTP addresses whose redirects
    // lead to the file and gopher addresses.
    const QString addresses[] = {fileUrl,
                                 "file://" + local,
                                 "data:application/json,%5B%7B%22stream_id%22%3A1%7D%5D",
                                 gopher,
                                 server.url("/to-file").toString(),
                                 server.url("/to-gopher").toString()};
    HttpClient client(5s);
    const QString target = dir.filePath("setup.exe");
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        const HttpResponse got = qvtest::await(client.get(QUrl(address)));
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(got.body.isEmpty());
        // Each address is tried as a get, a post and a download, and the download must leave no
        // file at the target.
        EXPECT_FALSE(qvtest::await(client.post(QUrl(address), "{}")).ok);
        EXPECT_FALSE(qvtest::await(client.download(QUrl(address), target)).ok);
        EXPECT_FALSE(QFile::exists(target));
    }
    // No request opened the playlist, and the loopback server saw no request for /smuggled.
    EXPECT_EQ(opened.opens(), 0);
    EXPECT_TRUE(server.hits("/smuggled").isEmpty());
    // The count does see a reader.
    QFile reader(local);
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    // A real open counts as one, so the zero above does not come from a watch that sees nothing.
    EXPECT_EQ(opened.opens(), 1);
}

TEST_F(HttpClientTest, TheProxyOfTheEnvironmentCarriesRequestsToHostsItDoesNotExempt) {
    LoopbackServer proxy;
    proxy.fallback([](const LoopbackServer::Hit& hit) { return LoopbackServer::Reply{200, "via proxy " + hit.target}; });
    server.route("GET", "/direct", LoopbackServer::Reply{200, "direct"});
    qvtest::ScopedEnvVar httpProxy("http_proxy", proxy.base().toLatin1());
    qvtest::ScopedEnvVar noProxy("no_proxy", "127.0.0.1");
    HttpClient client(5s);
    const HttpResponse proxied = qvtest::await(client.get(QUrl("http://panel.example/get.php?username=u")));
    EXPECT_TRUE(proxied.ok);
    // The proxy answers for a host the test never serves, and its reply echoes the full request
    // target it received.
    EXPECT_EQ(proxied.body, "via proxy http://panel.example/get.php?username=u");
    EXPECT_EQ(qvtest::await(client.get(server.url("/direct"))).body, "direct");
    EXPECT_EQ(proxy.hits().size(), 1);
}

TEST_F(HttpClientTest, ACertificateThatNoTrustedAuthoritySignedIsRefused) {
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out",
                              dir.filePath("cert.pem")});
    // Requires the openssl command on the path and allows it 30 s to generate the key.
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(qvtest::readFile(dir.filePath("cert.pem"))));
    tls.setPrivateKey(QSslKey(qvtest::readFile(dir.filePath("key.pem")), QSsl::Rsa));
    QSslServer tlsServer;
    tlsServer.setSslConfiguration(tls);
    // Port 0 lets the system pick a free port, which is read back with serverPort().
    ASSERT_TRUE(tlsServer.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    QObject::connect(&tlsServer, &QSslServer::pendingConnectionAvailable, [&] {
        while (auto* socket = qobject_cast<QSslSocket*>(tlsServer.nextPendingConnection())) {
            // Anything a client sends after the handshake collects in received.
            QObject::connect(socket, &QSslSocket::readyRead, [&, socket] { received += socket->readAll(); });
        }
    });
    HttpClient client(5s);
    const HttpResponse r = qvtest::await(
        client.get(QUrl(QStringLiteral("https://127.0.0.1:%1/player_api.php?password=secret").arg(tlsServer.serverPort()))));
    EXPECT_FALSE(r.ok);
    // Status 0 means no HTTP response was ever read.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.contains("certificate")) << r.error.toStdString();
    // The error text must not repeat the password value from the query.
    EXPECT_FALSE(r.error.contains("secret"));
    EXPECT_TRUE(received.isEmpty());  // no request went out
}

TEST_F(HttpClientTest, AClientThatGoesMidRequestDropsTheRequestAndItsPartialFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("setup.exe");
    server.route("GET", "/slow", LoopbackServer::Reply::drip(QByteArray(64, 'x'), 16, 20, true));
    // Allocated on the heap so it can be destroyed while the download is in flight.
    auto* client = new HttpClient(5s);
    bool resumed = false;
    // The coroutine lambda captures nothing and takes its arguments as parameters, with done bound
    // to resumed, which outlives it. Captures would dangle once the temporary lambda is gone after
    // the first suspension. The QCoro task starts at once and runs up to its first await.
    auto downloading = [](HttpClient* c, QUrl url, QString path, bool& done) -> QCoro::Task<> {
        co_await c->download(url, path);
        done = true;
    }(client, server.url("/slow"), target, resumed);
    // The client is deleted only after bytes reached the file, so there is a partial file to
    // remove.
    ASSERT_TRUE(qvtest::waitUntil([&] { return QFileInfo(target).size() > 0; }));
    delete client;
    // Lets events run for 100 ms, giving any late resumption or late write a chance to show.
    qvtest::spin(100);
    // Nothing goes on into a caller that may be gone with its client.
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(HttpClientTest, ErrorTextsNeverCarryTheAddress) {
    HttpClient client(2s);
    // Nothing listens on port 1.
    const HttpResponse r = qvtest::await(client.get(QUrl("http://127.0.0.1:1/player_api.php?username=u&password=secret")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.contains("secret"));
    // The error text may contain neither the query nor the host.
    EXPECT_FALSE(r.error.contains("127.0.0.1"));
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndRemovesItOnFailure) {
    QTemporaryDir dir;
    const QByteArray big(300000, 'm');
    server.route("GET", "/file", LoopbackServer::Reply{200, big, "application/octet-stream"});
    server.route("GET", "/missing", LoopbackServer::Reply{404, "no"});
    // A zero time-out; the 300,000-byte download below still succeeds with it.
    HttpClient client(0ms);
    const QString target = dir.filePath("setup.exe");
    EXPECT_TRUE(qvtest::await(client.download(server.url("/file"), target)).ok);
    EXPECT_EQ(qvtest::readFile(target), big);
    const QString other = dir.filePath("other.exe");
    EXPECT_FALSE(qvtest::await(client.download(server.url("/missing"), other)).ok);
    // A download answered with 404 fails and leaves no file at its target.
    EXPECT_FALSE(QFile::exists(other));
}

}  // namespace
