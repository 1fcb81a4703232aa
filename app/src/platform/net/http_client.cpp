#include "platform/net/http_client.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
constexpr qint64 kMaxReservedBody = 256LL * 1024 * 1024;
constexpr qint64 kReadAhead = 512LL * 1024;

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

QNetworkRequest HttpClient::makeRequest(const QUrl& url, const HttpHeaders& headers, const HttpLimits& limits) const {
    QNetworkRequest request(url);
    if (!processUserAgent().isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, processUserAgent());
    request.setTransferTimeout(static_cast<int>(timeout_.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, limits.sameOriginRedirectsOnly
                                                                       ? QNetworkRequest::SameOriginRedirectPolicy
                                                                       : QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    return request;
}

namespace {
// What is known about one reply while it arrives.
struct Transfer {
    QByteArray body;
    qint64 received = 0;
    bool tooLarge = false;
    bool deadlinePassed = false;
    bool writeFailed = false;
};

// The length the reply declares for the body as it arrives; nothing when it declares none
// (chunked, or ended by closing) or when Qt unpacks a compressed body, whose declared length
// is that of the packed bytes.
std::optional<qint64> declaredLength(QNetworkReply* reply) {
    if (!reply->rawHeader("Content-Encoding").isEmpty()) return std::nullopt;
    bool known = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || declared < 0) return std::nullopt;
    return declared;
}
}  // namespace

QCoro::Task<HttpResponse> HttpClient::finish(QNetworkReply* raw, HttpLimits limits, std::shared_ptr<QFile> file) {
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
    QPointer<QNetworkReply> guard(raw);
    auto transfer = std::make_shared<Transfer>();
    const qint64 limit = limits.maxBodyBytes;
    // Without a read buffer size Qt's network thread reads as fast as the server sends and
    // queues it all for this thread: a flooding server then fills memory (and this thread's
    // event queue) faster than the limit can be checked.
    raw->setReadBufferSize(kReadAhead);

    // A declared length over the limit is refused before a byte of the body is read.
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, transfer, limit] {
        const std::optional<qint64> declared = declaredLength(raw);
        if (limit > 0 && declared && *declared > limit && !transfer->tooLarge) {
            transfer->tooLarge = true;
            raw->abort();
            return;
        }
        // Qt reads no more than a declared length, so a reply that fits the read-ahead needs
        // no flow control; with it, Qt's network thread hands even a 1 KB body over some
        // 40 ms late (measured: a detail page's reply).
        if (declared && *declared <= kReadAhead) raw->setReadBufferSize(0);
    });
    // The body is taken as it arrives, into one buffer the size the reply declares: left in
    // the reply it would sit there in pieces until the end and then be copied whole, twice
    // the memory of a panel's 20 MB catalogue, and the heap left behind too scattered to hold
    // the next one. The limit is checked before the bytes are taken, so a refused reply never
    // holds more than the limit.
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, transfer, limit, file] {
        if (transfer->tooLarge || transfer->writeFailed) return;
        const qint64 available = raw->bytesAvailable();
        if (available <= 0) return;
        if (limit > 0 && transfer->received + available > limit) {
            transfer->tooLarge = true;
            raw->abort();
            return;
        }
        if (file) {
            const QByteArray chunk = raw->read(available);
            transfer->received += chunk.size();
            if (file->write(chunk) != chunk.size()) {
                transfer->writeFailed = true;
                raw->abort();
            }
            return;
        }
        QByteArray& body = transfer->body;
        if (body.isEmpty()) {
            // A declared length is a hint, not a promise: never reserve more than the limit
            // (or a big catalogue) because a server said so.
            if (const std::optional<qint64> declared = declaredLength(raw); declared && *declared > 0)
                body.reserve(qsizetype(std::min<qint64>(*declared, limit > 0 ? limit : kMaxReservedBody)));
        }
        const qsizetype had = body.size();
        const qsizetype need = had + qsizetype(available);
        if (need > body.capacity()) {
            // Grow in steps, but never past the limit: the last step would otherwise reserve up
            // to twice what may ever be kept.
            qsizetype grown = std::max<qsizetype>(need, body.capacity() * 2);
            if (limit > 0) grown = std::min<qsizetype>(grown, qsizetype(limit));
            body.reserve(std::max(grown, need));
        }
        body.resize(need);
        const qint64 got = raw->read(body.data() + had, available);
        body.resize(had + qsizetype(std::max<qint64>(got, 0)));
        transfer->received = body.size();
    });
    // The time-out of each request counts only silence; a server sending a byte now and then
    // would hold a request for ever without this.
    if (limits.deadline.count() > 0) {
        // A precise timer: a coarse one may fire up to 5 % early.
        QTimer::singleShot(limits.deadline, Qt::PreciseTimer, raw, [raw, transfer] {
            if (raw->isFinished()) return;
            transfer->deadlinePassed = true;
            raw->abort();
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
    response.tooLarge = transfer->tooLarge;
    response.timedOut = !transfer->tooLarge && !transfer->writeFailed &&
                        (transfer->deadlinePassed || error == QNetworkReply::OperationCanceledError ||
                         error == QNetworkReply::TimeoutError);
    if (!file) {
        if (!transfer->tooLarge && raw->bytesAvailable() > 0) {
            const QByteArray rest = raw->readAll();
            if (limit > 0 && transfer->body.size() + rest.size() > limit)
                response.tooLarge = true;
            else
                transfer->body.append(rest);
        }
        transfer->received = transfer->body.size();
        if (!response.tooLarge) response.body = std::move(transfer->body);
    } else if (!transfer->tooLarge && !transfer->writeFailed && raw->bytesAvailable() > 0) {
        const QByteArray rest = raw->readAll();
        transfer->received += rest.size();
        if (file->write(rest) != rest.size()) transfer->writeFailed = true;
    }
    // Qt may take a connection closed by the server for the end of the body, also when fewer
    // bytes came than were declared.
    // (Replies that never carry a body, 204 and 304, may still name a length.)
    // A chunked reply has no length to hold it against, so one that ends without its last chunk
    // fails only when Qt reports the close. Qt 6.4 does not always: it takes the close for the
    // end of the body when the answer was already waiting as the request went out (a server on
    // this machine), or when the close comes with the last bytes and those end inside a
    // chunk-size line. Nothing it exposes tells such a reply from a whole one.
    const std::optional<qint64> declared = declaredLength(raw);
    const bool bodiless = response.status == 204 || response.status == 304;
    const bool cut = error == QNetworkReply::NoError && declared && !bodiless && transfer->received != *declared;

    if (response.tooLarge) {
        response.error = QStringLiteral("reply too large");
    } else if (transfer->writeFailed) {
        response.error = QStringLiteral("cannot write the target file");
    } else if (response.timedOut) {
        response.error = QStringLiteral("timed out");
    } else if (error != QNetworkReply::NoError) {
        // Qt's error strings embed the address; keep only the kind of failure.
        response.error = QStringLiteral("network error %1").arg(static_cast<int>(error));
    } else if (cut) {
        response.error = QStringLiteral("reply cut short");
    }
    // An HTTP error status is reported by Qt as an error too; only a clean, whole 2xx counts.
    response.ok = response.error.isEmpty() && response.status >= 200 && response.status <= 299;
    if (!response.error.isEmpty()) response.body.clear();
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, std::optional<HttpLimits> limits) {
    const HttpLimits bounds = limits.value_or(limits_);
    QNetworkReply* reply = manager_->get(makeRequest(url, headers, bounds));
    co_return co_await finish(reply, bounds, nullptr);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpHeaders headers,
                                           std::optional<HttpLimits> limits) {
    const HttpLimits bounds = limits.value_or(limits_);
    QNetworkRequest request = makeRequest(url, headers, bounds);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = manager_->post(request, body);
    co_return co_await finish(reply, bounds, nullptr);
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath, HttpHeaders headers) {
    auto file = std::make_shared<QFile>(filePath);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HttpResponse failed;
        failed.error = QStringLiteral("cannot write the target file");
        co_return failed;
    }
    QNetworkReply* reply = manager_->get(makeRequest(url, headers, limits_));
    HttpResponse response = co_await finish(reply, limits_, file);
    file->close();
    if (!response.ok) QFile::remove(filePath);
    co_return response;
}

void MyHttpOverrides::install() { HttpClient::setUserAgent(QString::fromLatin1(kUserAgent)); }

HttpClient* MyHttpOverrides::createHttpClient(std::chrono::milliseconds timeout, QObject* parent) {
    return new HttpClient(timeout, parent);
}
