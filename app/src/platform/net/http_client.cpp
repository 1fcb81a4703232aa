#include "platform/net/http_client.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {
constexpr qint64 kMaxReservedBody = 256LL * 1024 * 1024;

QString& processUserAgent() {
    static QString agent;
    return agent;
}
}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timeout_(timeout) {}

HttpClient::~HttpClient() = default;

void HttpClient::setUserAgent(const QString& agent) { processUserAgent() = agent; }
QString HttpClient::userAgent() { return processUserAgent(); }

QNetworkRequest HttpClient::makeRequest(const QUrl& url, const HttpHeaders& headers) const {
    QNetworkRequest request(url);
    if (!processUserAgent().isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, processUserAgent());
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return request;
}

QCoro::Task<HttpResponse> HttpClient::finish(QNetworkReply* raw, bool keepBody) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
    QPointer<QNetworkReply> guard(raw);
    // The body is taken as it arrives, into one buffer the size the reply declares: left in
    // the reply it would sit there in pieces until the end and then be copied whole, twice
    // the memory of a panel's 20 MB catalogue, and the heap left behind too scattered to hold
    // the next one.
    auto body = std::make_shared<QByteArray>();
    if (keepBody) {
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body] {
            if (body->isEmpty()) {
                bool known = false;
                const qint64 declared = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                // A declared length is a hint, not a promise: never reserve more than a big
                // catalogue could need because a server said so.
                if (known && declared > 0) body->reserve(qsizetype(std::min<qint64>(declared, kMaxReservedBody)));
            }
            const qint64 available = raw->bytesAvailable();
            if (available <= 0) return;
            const qsizetype had = body->size();
            // Straight into the body; past a reserved size, resize grows the block in steps.
            body->resize(had + qsizetype(available));
            const qint64 got = raw->read(body->data() + had, available);
            body->resize(had + qsizetype(std::max<qint64>(got, 0)));
        });
    }
    co_await qCoro(raw).waitForFinished();
    HttpResponse response;
    if (!guard) {
        response.error = QStringLiteral("request abandoned");
        reply.release();
        co_return response;
    }
    response.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.contentType = raw->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const auto error = raw->error();
    response.timedOut = error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    if (keepBody) {
        if (raw->bytesAvailable() > 0) body->append(raw->readAll());
        response.body = std::move(*body);
    }
    if (error != QNetworkReply::NoError) {
        // Qt's error strings embed the address; keep only the kind of failure.
        response.error = response.timedOut ? QStringLiteral("timed out")
                                           : QStringLiteral("network error %1").arg(static_cast<int>(error));
    }
    // An HTTP error status is reported by Qt as an error too; only a clean 2xx counts.
    response.ok = (error == QNetworkReply::NoError) && response.status >= 200 && response.status <= 299;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers) {
    QNetworkReply* reply = manager_->get(makeRequest(url, headers));
    co_return co_await finish(reply, true);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpHeaders headers) {
    QNetworkRequest request = makeRequest(url, headers);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = manager_->post(request, body);
    co_return co_await finish(reply, true);
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath, HttpHeaders headers) {
    auto file = std::make_shared<QFile>(filePath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HttpResponse failed;
        failed.error = QStringLiteral("cannot write the target file");
        co_return failed;
    }
    QNetworkReply* reply = manager_->get(makeRequest(url, headers));
    auto writeFailed = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, writeFailed] {
        const QByteArray chunk = reply->readAll();
        if (file->write(chunk) != chunk.size()) *writeFailed = true;
    });
    HttpResponse response = co_await finish(reply, false);
    file->close();
    if (*writeFailed) {
        response.ok = false;
        response.error = QStringLiteral("cannot write the target file");
    }
    if (!response.ok) QFile::remove(filePath);
    co_return response;
}

void MyHttpOverrides::install() { HttpClient::setUserAgent(QString::fromLatin1(kUserAgent)); }

HttpClient* MyHttpOverrides::createHttpClient(std::chrono::milliseconds timeout, QObject* parent) {
    return new HttpClient(timeout, parent);
}
