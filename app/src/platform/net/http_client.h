#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_set>

class CurlMulti;
class QFile;
struct HttpTransfer;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What one request may cost. A server decides how much it sends and how slowly; these bounds
// decide how much of that the player accepts. Passing a bound ends the request the way a
// failed request ends.
struct HttpLimits {
    qint64 maxBodyBytes = 0;                // 0: no limit
    std::chrono::milliseconds deadline{0};  // from sending to the last byte; 0: none
    // Redirects may lead only to the same scheme, host and port (requests that carry a key
    // meant for one service).
    bool sameOriginRedirectsOnly = false;
};

// What a request gave. `ok` only for a complete answer with a status from 200 to 299.
struct HttpResponse {
    bool ok = false;
    int status = 0;            // 0 when no HTTP answer arrived
    QByteArray body;           // empty for downloads (the body went to the file)
    QByteArray contentType;
    bool timedOut = false;     // the inactivity time-out or the deadline passed
    bool tooLarge = false;     // the body (declared or received) passed the byte limit
    QString error;             // transport error text; never carries the address
};

// The one way the application talks HTTP. Every request carries the process-wide user agent
// and this client's time-out (time without any data moving; 0 = none), and is bounded by the
// client's limits unless the request brings its own.
//
// Only http and https are spoken, also where a redirect leads: any other address (a local
// file, say) fails before anything is read or sent. Certificates are checked against the
// system's store; the proxy settings of the environment apply.
//
// A body only counts when it is whole: a reply that ends before its declared length, or
// without the last chunk of its chunked framing, fails.
//
// Nothing here logs an address: panel and API addresses carry user names, passwords and keys.
//
// A request still running when its client goes is dropped: its coroutine never resumes, and
// a download's file is removed.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(60), QObject* parent = nullptr);
    ~HttpClient() override;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }
    void setLimits(HttpLimits limits) { limits_ = limits; }
    HttpLimits limits() const { return limits_; }

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {}, std::optional<HttpLimits> limits = std::nullopt);
    // The body is sent as application/json.
    QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, HttpHeaders headers = {},
                                   std::optional<HttpLimits> limits = std::nullopt);
    // Streams the body into `filePath`; the file is removed again when the answer is not ok.
    QCoro::Task<HttpResponse> download(QUrl url, QString filePath, HttpHeaders headers = {});

    // Process-wide user agent of every request (installed at start-up by MyHttpOverrides).
    static void setUserAgent(const QString& agent);
    static QString userAgent();

private:
    // One request to its end, redirects included: the body into the response, or into `file`
    // when given.
    QCoro::Task<HttpResponse> perform(QUrl url, std::optional<QByteArray> postBody, HttpHeaders headers,
                                      HttpLimits limits, std::shared_ptr<QFile> file);
    void run(HttpTransfer& transfer);
    void onHopDone(HttpTransfer& transfer, int result);
    void finish(HttpTransfer& transfer, int result);
    void checkSilence(HttpTransfer& transfer);

    std::shared_ptr<CurlMulti> multi_;
    std::chrono::milliseconds timeout_;
    HttpLimits limits_;
    std::unordered_set<HttpTransfer*> running_;
};

// Installs the product's user agent for every HTTP request the application makes.
class MyHttpOverrides {
public:
    static constexpr const char* kUserAgent = "Quorvia Player";
    static void install();
    // A client with the product's user agent and the given time-out.
    static HttpClient* createHttpClient(std::chrono::milliseconds timeout, QObject* parent = nullptr);
};
