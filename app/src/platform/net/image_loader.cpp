#include "platform/net/image_loader.h"

#include "platform/net/http_client.h"
#include "platform/net/picture_decoder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <optional>

namespace {
constexpr int kMemoryBudgetKb = 96 * 1024;
constexpr qint64 kDiskBudgetBytes = 256LL * 1024 * 1024;
static_assert(ImageLoader::kMaxPictureBytes <= kDiskBudgetBytes / 8, "a picture must fit the disk cache many times");
// Qt stops reading the socket while this much waits unread, so a fast server cannot pile up
// data between two of our reads.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr int kMaxRedirects = 5;
// Decoding is the costly part of a picture, in time and in memory: two at a time keep both
// bounded while a grid fills.
constexpr int kDecodingThreads = 2;

const PictureDecoder::Limits kLimits{ImageLoader::kMaxSourcePixels, ImageLoader::kMaxDecodedPixels,
                                     ImageLoader::kMaxPictureBytes * 4};

QString memoryKey(const QString& url, QSize size) {
    if (!size.isValid() || size.isEmpty()) return url;
    return url + QLatin1Char('\n') + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

QSize requestSize(QSize drawSize) { return drawSize.isValid() && !drawSize.isEmpty() ? drawSize : QSize(); }

// The length a reply declares for the body as it arrives; nothing when it declares none or
// when Qt unpacks a compressed body (the declared length is then that of the packed bytes).
std::optional<qint64> declaredLength(QNetworkReply* reply) {
    if (!reply->rawHeader("Content-Encoding").isEmpty()) return std::nullopt;
    bool known = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || declared < 0) return std::nullopt;
    return declared;
}
}  // namespace

// One address being fetched or decoded, with everyone waiting for it.
struct ImageLoader::Entry {
    QList<Waiter> waiters;
    QPointer<QNetworkReply> reply;
    QByteArray received;
    bool refused = false;  // too large or too late
    // The whole file once it is here, while it is decoded: whether it came from the disk, is
    // stored there, and decoded at least once.
    QByteArray bytes;
    bool fromDisk = false;
    bool stored = false;
    bool verified = false;
    bool decoding = false;
};

ImageLoader& ImageLoader::instance() {
    static ImageLoader* loader = new ImageLoader(qApp);
    return *loader;
}

ImageLoader::ImageLoader(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), decoders_(new QThreadPool(this)) {
    memory_.setMaxCost(kMemoryBudgetKb);
    decoders_->setMaxThreadCount(kDecodingThreads);
    // The cache is written by hand, only with pictures that decoded: a reply saved as it
    // arrives could leave an endless or broken picture on the disk.
    disk_ = new QNetworkDiskCache(this);
    disk_->setMaximumCacheSize(kDiskBudgetBytes);
    disk_->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                             QStringLiteral("/images"));
}

void ImageLoader::setCacheDirectory(const QString& folder) { disk_->setCacheDirectory(folder); }
QString ImageLoader::cacheDirectory() const { return disk_->cacheDirectory(); }
void ImageLoader::clearMemory() { memory_.clear(); }

int ImageLoader::activeDownloads() const { return int(running_.size()); }

QImage ImageLoader::cached(const QString& url) const { return cached(url, QSize()); }

QImage ImageLoader::cached(const QString& url, QSize drawSize) const {
    const QImage* image = memory_.object(memoryKey(url, requestSize(drawSize)));
    return image ? *image : QImage();
}

void ImageLoader::load(const QString& url, QObject* context, Callback done) { load(url, QSize(), context, std::move(done)); }

void ImageLoader::load(const QString& url, QSize drawSize, QObject* context, Callback done) {
    const QSize size = requestSize(drawSize);
    if (const QImage* image = memory_.object(memoryKey(url, size))) {
        const QImage copy = *image;
        QTimer::singleShot(0, context ? context : this, [done = std::move(done), copy] { done(copy); });
        return;
    }
    EntryPtr& slot = entries_[url];
    const bool first = !slot;
    if (first) slot = std::make_shared<Entry>();
    const EntryPtr entry = slot;
    entry->waiters.append(Waiter{context, context != nullptr, size, std::move(done)});
    if (context && !watched_.contains(context)) {
        watched_.insert(context);
        connect(context, &QObject::destroyed, this, &ImageLoader::contextGone);
    }
    if (first) {
        start(url, entry);
    } else if (!entry->bytes.isEmpty() && !entry->decoding) {
        decode(url, entry);
    }
}

bool ImageLoader::current(const QString& url, const EntryPtr& entry) const { return entries_.value(url) == entry; }

void ImageLoader::start(const QString& url, const EntryPtr& entry) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QTimer::singleShot(0, this, [this, url, entry] {
            if (current(url, entry)) fail(url, entry);
        });
        return;
    }
    // The stored copy first, without asking the server: posters rarely say how long they keep.
    if (std::unique_ptr<QIODevice> stored{disk_->data(parsed)}) {
        QByteArray bytes = stored->read(kMaxPictureBytes + 1);
        if (!bytes.isEmpty() && bytes.size() <= kMaxPictureBytes) {
            entry->bytes = std::move(bytes);
            entry->fromDisk = true;
            entry->stored = true;
            decode(url, entry);
            return;
        }
        disk_->remove(parsed);
    }
    fetch(url, entry);
}

void ImageLoader::fetch(const QString& url, const EntryPtr& entry) {
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setRawHeader("User-Agent", HttpClient::userAgent().toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(int(deadline_.count()));
    ++networkFetches_;
    QNetworkReply* reply = manager_->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    running_.insert(reply);
    entry->reply = reply;
    entry->received.clear();
    entry->refused = false;

    // A declared length over the limit is refused before a byte of the body is read, and the
    // body never grows past the limit.
    connect(reply, &QNetworkReply::metaDataChanged, this, [entry, reply] {
        const std::optional<qint64> declared = declaredLength(reply);
        if (declared && *declared > kMaxPictureBytes && !entry->refused) {
            entry->refused = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [entry, reply] {
        if (entry->refused) return;
        const qint64 available = reply->bytesAvailable();
        if (entry->received.size() + available > kMaxPictureBytes) {
            entry->refused = true;
            reply->abort();
            return;
        }
        entry->received += reply->read(available);
    });
    // The transfer time-out only counts silence: a server sending a byte now and then would
    // keep the placeholder up for ever.
    QTimer::singleShot(deadline_, reply, [entry, reply] {
        if (reply->isFinished()) return;
        entry->refused = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, entry, reply] { fetched(url, entry, reply); });
}

void ImageLoader::fetched(const QString& url, const EntryPtr& entry, QNetworkReply* reply) {
    reply->deleteLater();
    running_.remove(reply);
    if (!current(url, entry) || entry->reply != reply) return;
    entry->reply = nullptr;
    if (!entry->refused) entry->received += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const std::optional<qint64> declared = declaredLength(reply);
    // Qt may take a connection closed early for the end of the body.
    const bool cut = declared && entry->received.size() != *declared;
    const bool ok = !entry->refused && !cut && reply->error() == QNetworkReply::NoError && status >= 200 &&
                    status < 300 && !entry->received.isEmpty() && entry->received.size() <= kMaxPictureBytes;
    if (!ok) {
        entry->received.clear();
        fail(url, entry);
        return;
    }
    entry->bytes = std::exchange(entry->received, QByteArray());
    entry->fromDisk = false;
    entry->stored = false;
    decode(url, entry);
}

void ImageLoader::decode(const QString& url, const EntryPtr& entry) {
    QList<QSize> sizes;
    for (const Waiter& waiter : std::as_const(entry->waiters))
        if (!sizes.contains(waiter.size)) sizes.append(waiter.size);
    entry->decoding = true;
    auto* watcher = new QFutureWatcher<QList<QImage>>(this);
    connect(watcher, &QFutureWatcher<QList<QImage>>::finished, this, [this, url, entry, sizes, watcher] {
        watcher->deleteLater();
        decoded(url, entry, sizes, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(decoders_, [sizes, bytes = entry->bytes] {
        QList<QImage> images;
        for (const QSize& size : sizes) images.append(PictureDecoder::decode(bytes, size, kLimits));
        return images;
    }));
}

void ImageLoader::decoded(const QString& url, const EntryPtr& entry, const QList<QSize>& sizes, const QList<QImage>& images) {
    entry->decoding = false;
    if (!current(url, entry)) return;
    bool anyImage = false;
    for (const QImage& image : images) anyImage = anyImage || !image.isNull();
    if (!anyImage && entry->fromDisk && !entry->verified) {
        // A damaged stored copy: fetch the picture again.
        disk_->remove(QUrl(url, QUrl::StrictMode));
        entry->bytes.clear();
        entry->fromDisk = false;
        entry->stored = false;
        fetch(url, entry);
        return;
    }
    if (anyImage) {
        entry->verified = true;
        if (!entry->stored) store(url, entry->bytes);
        entry->stored = true;
    }

    QList<QPair<Waiter, QImage>> answered;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QImage& image = images[i];
        if (!image.isNull()) {
            const int costKb = int(qMax<qsizetype>(1, image.sizeInBytes() / 1024));
            memory_.insert(memoryKey(url, sizes[i]), new QImage(image), costKb);
        }
        for (qsizetype w = 0; w < entry->waiters.size();) {
            if (entry->waiters[w].size == sizes[i]) {
                answered.append({entry->waiters.takeAt(w), image});
            } else {
                ++w;
            }
        }
    }
    // Asked for at another size while decoding: the file is still here for another round.
    const bool more = !entry->waiters.isEmpty();
    if (!more) entries_.remove(url);
    // Callbacks may load, give up requests or delete their contexts: everything above is
    // settled before the first one runs.
    for (const auto& [waiter, image] : std::as_const(answered)) {
        if (waiter.hasContext && !waiter.context) continue;
        waiter.done(image);
    }
    if (more && current(url, entry) && !entry->decoding) decode(url, entry);
}

void ImageLoader::fail(const QString& url, const EntryPtr& entry) {
    entries_.remove(url);
    for (const Waiter& waiter : std::as_const(entry->waiters)) {
        if (waiter.hasContext && !waiter.context) continue;
        waiter.done(QImage());
    }
}

void ImageLoader::store(const QString& url, const QByteArray& bytes) {
    if (bytes.size() > kMaxPictureBytes) return;
    QNetworkCacheMetaData meta;
    meta.setUrl(QUrl(url, QUrl::StrictMode));
    meta.setSaveToDisk(true);
    meta.setLastModified(QDateTime::currentDateTimeUtc());
    QNetworkCacheMetaData::AttributesMap attributes;
    attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, 200);
    meta.setAttributes(attributes);
    QIODevice* device = disk_->prepare(meta);
    if (!device) return;
    if (device->write(bytes) != bytes.size()) {
        disk_->remove(meta.url());
        return;
    }
    disk_->insert(device);
}

void ImageLoader::contextGone(QObject* context) {
    watched_.remove(context);
    QList<EntryPtr> unwanted;
    for (auto it = entries_.begin(); it != entries_.end();) {
        const EntryPtr entry = it.value();
        entry->waiters.removeIf([context](const Waiter& w) { return w.hasContext && (!w.context || w.context == context); });
        if (entry->waiters.isEmpty()) {
            unwanted.append(entry);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Nobody wants these pictures any more: stop their downloads; a decode running is dropped.
    for (const EntryPtr& entry : std::as_const(unwanted)) {
        if (QNetworkReply* reply = entry->reply) {
            entry->reply = nullptr;
            reply->abort();
        }
    }
}
