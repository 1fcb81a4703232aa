#include "platform/net/http_client.h"

#include "platform/net/curl_multi.h"

#include <QFile>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>
#include <coroutine>
#include <memory>

namespace {
constexpr qint64 kMaxReservedBody = 256LL * 1024 * 1024;
// As many as a browser follows; a loop of redirects ends here.
constexpr int kMaxRedirects = 20;
constexpr const char* kSpokenSchemes = "http,https";

QString& processUserAgent() {
    static QString agent;
    return agent;
}

bool isHttps(const QUrl& url) { return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0; }

// Addresses the client speaks to at all. Anything else (file:, data:, qrc:, ftp:, gopher:, …)
// is refused before a byte is read or sent.
bool spoken(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() && (isHttps(url) || url.scheme().compare(u"http", Qt::CaseInsensitive) == 0);
}

int portOf(const QUrl& url) { return url.port(isHttps(url) ? 443 : 80); }

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool followed(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

HttpResponse failedBeforeSending(const QString& why) {
    HttpResponse failed;
    failed.error = why;
    return failed;
}
}  // namespace

// What is known about one request while it runs. Owned by the request's coroutine; the
// client knows the running ones so that it can drop them when it goes.
struct HttpTransfer {
    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() { release(); }

    void release() {
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList) curl_slist_free_all(headerList);
        headerList = nullptr;
    }

    // Any byte moving counts against the time-out of silence.
    void touch() { lastActivity = std::chrono::steady_clock::now(); }

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    QUrl url;  // of the current hop
    std::optional<QByteArray> postBody;
    HttpHeaders headers;
    HttpLimits limits;
    std::chrono::milliseconds timeout{0};
    std::shared_ptr<QFile> file;
    int redirects = 0;

    // The current response.
    bool headersDone = false;
    bool sawLocation = false;
    bool encoded = false;  // a Content-Encoding: the declared length is that of the packed bytes
    bool redirecting = false;
    long status = 0;

    QByteArray body;
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool deadlinePassed = false;
    bool silent = false;
    QString refused;  // a redirect that is not followed, and why

    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t uploaded = 0;
    QTimer deadline;
    QTimer silence;

    bool finished = false;
    int result = CURLE_OK;
    std::coroutine_handle<> waiting;
};

namespace {
struct Finished {
    HttpTransfer& transfer;
    bool await_ready() const noexcept { return transfer.finished; }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { transfer.waiting = waiting; }
    void await_resume() const noexcept {}
};

size_t onHeader(char* data, size_t, size_t size, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    t.touch();
    const QByteArrayView line(data, qsizetype(size));
    if (line.startsWith("HTTP/")) {
        // A new response: an interim one (100) or the next after it.
        t.headersDone = false;
        t.sawLocation = false;
        t.encoded = false;
        return size;
    }
    if (t.headersDone) return size;  // trailers of a chunked body
    const QByteArrayView trimmed = line.trimmed();
    if (!trimmed.isEmpty()) {
        const qsizetype colon = trimmed.indexOf(':');
        if (colon > 0) {
            const QByteArray name = trimmed.first(colon).trimmed().toByteArray().toLower();
            if (name == "location") t.sawLocation = true;
            if (name == "content-encoding" && !trimmed.sliced(colon + 1).trimmed().isEmpty()) t.encoded = true;
        }
        return size;
    }
    // The end of a header block.
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return size;  // an interim response; the real one follows
    t.headersDone = true;
    t.status = status;
    if (followed(status) && t.sawLocation) {
        // The body of a redirect is nobody's; where it leads is known once libcurl is done with it.
        t.redirecting = true;
        return size;
    }
    curl_off_t declared = -1;
    curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    if (t.encoded || declared < 0) return size;
    const qint64 limit = t.limits.maxBodyBytes;
    // A declared length over the limit is refused before a byte of the body is read.
    if (limit > 0 && declared > limit) {
        t.tooLarge = true;
        return 0;
    }
    // The body goes into one buffer the size the reply declares: grown in pieces, the heap
    // left behind by a 20 MB catalogue is too scattered to hold the next one. A declared
    // length is a hint, not a promise: never more than the limit (or a big catalogue).
    if (!t.file && declared > 0) t.body.reserve(qsizetype(std::min<qint64>(declared, limit > 0 ? limit : kMaxReservedBody)));
    return size;
}

size_t onBody(char* data, size_t, size_t size, void* self) {
    auto& t = *static_cast<HttpTransfer*>(self);
    t.touch();
    const qint64 limit = t.limits.maxBodyBytes;
    // Checked before the bytes are taken, so a refused reply never holds more than the limit.
    if (limit > 0 && t.received + qint64(size) > limit) {
        t.tooLarge = true;
        return 0;
    }
    t.received += qint64(size);
    if (t.redirecting) return size;
    if (t.file) {
        if (t.file->write(data, qint64(size)) != qint64(size)) {
            t.writeFailed = true;
            return 0;
        }
        return size;
    }
    QByteArray& body = t.body;
    const qsizetype need = body.size() + qsizetype(size);
    if (need > body.capacity()) {
        // Grow in steps, but never past the limit: the last step would otherwise reserve up to
        // twice what may ever be kept.
        qsizetype grown = std::max<qsizetype>(need, body.capacity() * 2);
        if (limit > 0) grown = std::min<qsizetype>(grown, qsizetype(limit));
        body.reserve(std::max(grown, need));
    }
    body.append(data, qsizetype(size));
    return size;
}

int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto& t = *static_cast<HttpTransfer*>(self);
    if (uploaded != t.uploaded) {
        t.uploaded = uploaded;
        t.touch();
    }
    return 0;
}

curl_slist* headerListOf(const HttpTransfer& t) {
    curl_slist* list = nullptr;
    auto add = [&list](const QByteArray& line) {
        if (curl_slist* longer = curl_slist_append(list, line.constData())) list = longer;
    };
    for (const auto& [name, value] : t.headers) {
        if (t.postBody && name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
        // libcurl's form for a header sent empty; a bare "Name:" would remove it instead.
        add(value.isEmpty() ? name + ';' : name + ": " + value);
    }
    if (t.postBody) {
        add("Content-Type: application/json");
        // A server that never answers "100 Continue" would cost every larger body a second.
        add("Expect:");
    }
    return list;
}
}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), multi_(CurlMulti::forThisThread()), timeout_(timeout) {}

HttpClient::~HttpClient() {
    for (HttpTransfer* t : running_) {
        multi_->stop(t->easy);
        t->deadline.stop();
        t->silence.stop();
        t->release();
        if (t->file) {
            t->file->close();
            t->file->remove();
        }
    }
}

void HttpClient::setUserAgent(const QString& agent) { processUserAgent() = agent; }
QString HttpClient::userAgent() { return processUserAgent(); }

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, std::optional<HttpLimits> limits) {
    co_return co_await perform(std::move(url), std::nullopt, std::move(headers), limits.value_or(limits_), nullptr);
}

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, QByteArray body, HttpHeaders headers,
                                           std::optional<HttpLimits> limits) {
    co_return co_await perform(std::move(url), std::move(body), std::move(headers), limits.value_or(limits_), nullptr);
}

QCoro::Task<HttpResponse> HttpClient::download(QUrl url, QString filePath, HttpHeaders headers) {
    if (!spoken(url)) co_return failedBeforeSending(QStringLiteral("address not spoken"));
    auto file = std::make_shared<QFile>(filePath);
    // Unbuffered: libcurl hands over pieces of 16 KB, and a full disk then shows at the piece
    // that did not fit.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        co_return failedBeforeSending(QStringLiteral("cannot write the target file"));
    HttpResponse response = co_await perform(std::move(url), std::nullopt, std::move(headers), limits_, file);
    file->close();
    if (!response.ok) QFile::remove(filePath);
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::perform(QUrl url, std::optional<QByteArray> postBody, HttpHeaders headers,
                                              HttpLimits limits, std::shared_ptr<QFile> file) {
    if (!spoken(url)) co_return failedBeforeSending(QStringLiteral("address not spoken"));
    auto transfer = std::make_shared<HttpTransfer>();
    HttpTransfer& t = *transfer;
    t.easy = curl_easy_init();
    if (!t.easy) co_return failedBeforeSending(QStringLiteral("request not made"));
    t.url = std::move(url);
    t.postBody = std::move(postBody);
    t.headers = std::move(headers);
    t.limits = limits;
    t.timeout = timeout_;
    t.file = std::move(file);

    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The one guard that holds whatever the address says: libcurl itself speaks nothing else,
    // on the first hop or any other.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kSpokenSchemes);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSpokenSchemes);
    // Redirects are followed here, hop by hop, so that each is checked before it is asked.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every encoding libcurl can unpack; the byte limit counts the unpacked body.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // The read size stays libcurl's own 16 KB: it reads up to a hundred of them at a turn of
    // the event loop while the socket has more, so a larger one holds the UI thread longer
    // (256 KB gave turns of 30 ms during a 30 MB guide; 16 KB gives 2 to 4 ms), for no faster
    // transfer.

    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    const QByteArray agent = processUserAgent().toUtf8();
    if (!agent.isEmpty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());  // libcurl copies it
    if (t.postBody) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.postBody->size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.postBody->constData());
    }
    t.headerList = headerListOf(t);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);

    // The time-out of each request counts only silence; a server sending a byte now and then
    // would hold a request for ever without the deadline.
    t.touch();
    if (t.timeout.count() > 0) {
        t.silence.setSingleShot(true);
        connect(&t.silence, &QTimer::timeout, this, [this, &t] { checkSilence(t); });
        t.silence.start(t.timeout);
    }
    if (limits.deadline.count() > 0) {
        t.deadline.setSingleShot(true);
        // A precise timer: a coarse one may fire up to 5 % early or late.
        t.deadline.setTimerType(Qt::PreciseTimer);
        connect(&t.deadline, &QTimer::timeout, this, [this, &t] {
            t.deadlinePassed = true;
            multi_->stop(t.easy);
            finish(t, CURLE_OPERATION_TIMEDOUT);
        });
        t.deadline.start(limits.deadline);
    }
    running_.insert(&t);
    run(t);
    co_await Finished{t};
    running_.erase(&t);

    HttpResponse response;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    char* contentType = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;
    const auto result = CURLcode(t.result);
    response.tooLarge = t.tooLarge;
    response.timedOut = !t.tooLarge && !t.writeFailed &&
                        (t.deadlinePassed || t.silent || result == CURLE_OPERATION_TIMEDOUT);
    if (response.tooLarge) {
        response.error = QStringLiteral("reply too large");
    } else if (t.writeFailed) {
        response.error = QStringLiteral("cannot write the target file");
    } else if (response.timedOut) {
        response.error = QStringLiteral("timed out");
    } else if (!t.refused.isEmpty()) {
        response.error = t.refused;
    } else if (result == CURLE_PARTIAL_FILE) {
        response.error = QStringLiteral("reply cut short");
    } else if (result != CURLE_OK) {
        // libcurl's own texts name the kind of failure, never the address.
        response.error = QStringLiteral("network error %1: %2").arg(int(result)).arg(QString::fromUtf8(curl_easy_strerror(result)));
    } else if (status >= 400) {
        response.error = QStringLiteral("status %1").arg(status);
    }
    // Only a clean, whole 2xx counts.
    response.ok = response.error.isEmpty() && status >= 200 && status <= 299;
    if (response.error.isEmpty()) response.body = std::move(t.body);
    co_return response;
}

void HttpClient::run(HttpTransfer& t) {
    t.headersDone = false;
    t.sawLocation = false;
    t.encoded = false;
    t.redirecting = false;
    t.received = 0;
    const QByteArray address = t.url.toEncoded(QUrl::RemoveFragment);
    curl_easy_setopt(t.easy, CURLOPT_URL, address.constData());
    multi_->start(t.easy, [this, &t](CURLcode result) { onHopDone(t, result); });
}

void HttpClient::onHopDone(HttpTransfer& t, int result) {
    char* location = nullptr;
    if (!t.redirecting || result != CURLE_OK || curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
        !location) {
        finish(t, result);
        return;
    }
    const QUrl next(QString::fromUtf8(location));
    if (++t.redirects > kMaxRedirects) {
        t.refused = QStringLiteral("too many redirects");
    } else if (!spoken(next)) {
        t.refused = QStringLiteral("redirect to an address not spoken");
    } else if (isHttps(t.url) && !isHttps(next)) {
        t.refused = QStringLiteral("redirect from https to http");
    } else if (t.limits.sameOriginRedirectsOnly && !sameOrigin(t.url, next)) {
        t.refused = QStringLiteral("redirect to another origin");
    }
    if (!t.refused.isEmpty()) {
        finish(t, result);
        return;
    }
    // As browsers do: 307 and 308 repeat the request as it was, the others ask with GET.
    if (t.postBody && t.status != 307 && t.status != 308) {
        // (Clearing the body's address alone would make it a POST again.)
        curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
        t.postBody.reset();
        curl_slist_free_all(t.headerList);
        t.headerList = headerListOf(t);
        curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headerList);
    }
    t.url = next;
    run(t);
}

void HttpClient::checkSilence(HttpTransfer& t) {
    const auto quiet = std::chrono::steady_clock::now() - t.lastActivity;
    if (quiet < t.timeout) {
        t.silence.start(std::chrono::ceil<std::chrono::milliseconds>(t.timeout - quiet));
        return;
    }
    t.silent = true;
    multi_->stop(t.easy);
    finish(t, CURLE_OPERATION_TIMEDOUT);
}

void HttpClient::finish(HttpTransfer& t, int result) {
    if (t.finished) return;
    t.finished = true;
    t.result = result;
    t.deadline.stop();
    t.silence.stop();
    // The request's coroutine goes on from the event loop, never from inside libcurl's work;
    // a client gone by then takes the request with it.
    QMetaObject::invokeMethod(
        this,
        [&t] {
            if (t.waiting) t.waiting.resume();
        },
        Qt::QueuedConnection);
}

void MyHttpOverrides::install() { HttpClient::setUserAgent(QString::fromLatin1(kUserAgent)); }

HttpClient* MyHttpOverrides::createHttpClient(std::chrono::milliseconds timeout, QObject* parent) {
    return new HttpClient(timeout, parent);
}
