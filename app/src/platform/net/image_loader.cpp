#include "platform/net/image_loader.h"

#include "platform/net/http_client.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QtConcurrent>

namespace {
constexpr int kMemoryBudgetKb = 96 * 1024;
constexpr qint64 kDiskBudgetBytes = 256LL * 1024 * 1024;
constexpr int kTransferTimeoutMs = 60000;
}  // namespace

ImageLoader& ImageLoader::instance() {
    static ImageLoader* loader = new ImageLoader(qApp);
    return *loader;
}

ImageLoader::ImageLoader(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    memory_.setMaxCost(kMemoryBudgetKb);
    disk_ = new QNetworkDiskCache(this);
    disk_->setMaximumCacheSize(kDiskBudgetBytes);
    disk_->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                             QStringLiteral("/images"));
    manager_->setCache(disk_);
}

void ImageLoader::setCacheDirectory(const QString& folder) { disk_->setCacheDirectory(folder); }
QString ImageLoader::cacheDirectory() const { return disk_->cacheDirectory(); }
void ImageLoader::clearMemory() { memory_.clear(); }

QImage ImageLoader::cached(const QString& url) const {
    const QImage* image = memory_.object(url);
    return image ? *image : QImage();
}

void ImageLoader::load(const QString& url, QObject* context, Callback done) {
    if (const QImage* image = memory_.object(url)) {
        const QImage copy = *image;
        QTimer::singleShot(0, context ? context : this, [done = std::move(done), copy] { done(copy); });
        return;
    }
    const bool first = !waiting_.contains(url);
    waiting_[url].append(Waiter{context, context != nullptr, std::move(done)});
    if (!first) return;

    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, this, [this, url] { deliver(url, QImage()); });
        return;
    }
    fetch(url, true);
}

void ImageLoader::fetch(const QString& url, bool fromCacheOnly) {
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setRawHeader("User-Agent", HttpClient::userAgent().toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    // The disk cache's own freshness rules would send most posters back to the server (they
    // rarely carry max-age), so the stored copy is asked for first and the network second.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         fromCacheOnly ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    if (!fromCacheOnly) ++networkFetches_;
    QNetworkReply* reply = manager_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, url, reply, fromCacheOnly] { finish(url, reply, fromCacheOnly); });
}

void ImageLoader::finish(const QString& url, QNetworkReply* reply, bool fromCacheOnly) {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
    QByteArray bytes = ok ? reply->readAll() : QByteArray();
    if (bytes.isEmpty()) {
        if (fromCacheOnly) {
            fetch(url, false);
        } else {
            deliver(url, QImage());
        }
        return;
    }
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, url, watcher, fromCacheOnly] {
        watcher->deleteLater();
        const QImage image = watcher->result();
        if (image.isNull() && fromCacheOnly) {
            // A damaged stored copy: fetch the picture again.
            disk_->remove(QUrl(url, QUrl::StrictMode));
            fetch(url, false);
            return;
        }
        deliver(url, image);
    });
    watcher->setFuture(QtConcurrent::run([bytes = std::move(bytes)] {
        QImage image;
        image.loadFromData(bytes);
        return image;
    }));
}

void ImageLoader::deliver(const QString& url, const QImage& image) {
    if (!image.isNull()) {
        const int costKb = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
        memory_.insert(url, new QImage(image), costKb);
    }
    const QList<Waiter> waiters = waiting_.take(url);
    for (const Waiter& waiter : waiters) {
        if (waiter.hasContext && !waiter.context) continue;
        waiter.done(image);
    }
}
