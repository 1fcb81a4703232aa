#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What a request gave. `ok` only for a complete answer with a status from 200 to 299.
struct HttpResponse {
    bool ok = false;
    int status = 0;            // 0 when no HTTP answer arrived
    QByteArray body;           // empty for downloads (the body went to the file)
    QByteArray contentType;
    bool timedOut = false;
    QString error;             // transport error text; never carries the address
};

// The one way the application talks HTTP. Every request carries the process-wide user agent
// and this client's time-out (time without any data moving; 0 = none).
//
// Nothing here logs an address: panel and API addresses carry user names, passwords and keys.
class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(std::chrono::milliseconds timeout = std::chrono::seconds(60), QObject* parent = nullptr);
    ~HttpClient() override;

    void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {});
    // The body is sent as application/json.
    QCoro::Task<HttpResponse> post(QUrl url, QByteArray body, HttpHeaders headers = {});
    // Streams the body into `filePath`; the file is removed again when the answer is not ok.
    QCoro::Task<HttpResponse> download(QUrl url, QString filePath, HttpHeaders headers = {});

    // Process-wide user agent of every request (installed at start-up by MyHttpOverrides).
    static void setUserAgent(const QString& agent);
    static QString userAgent();

private:
    QNetworkRequest makeRequest(const QUrl& url, const HttpHeaders& headers) const;
    QCoro::Task<HttpResponse> finish(QNetworkReply* reply, bool keepBody);

    QNetworkAccessManager* manager_;
    std::chrono::milliseconds timeout_;
};

// Installs the product's user agent for every HTTP request the application makes.
class MyHttpOverrides {
public:
    static constexpr const char* kUserAgent = "Quorvia Player";
    static void install();
    // A client with the product's user agent and the given time-out.
    static HttpClient* createHttpClient(std::chrono::milliseconds timeout, QObject* parent = nullptr);
};
