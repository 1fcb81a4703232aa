#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;
class QThreadPool;

// Network pictures (posters, channel logos, cast photos) for the whole application.
//
// A picture is answered from memory, else from the disk cache without asking the server, else
// from the network (and then kept on disk). Simultaneous requests of one address share one
// download. Only http and https addresses are fetched. Decoding runs off the UI thread.
//
// Using it:
// - load(url, drawSize, context, done) asks for the picture as it will be drawn: drawSize is
//   the box in device pixels (widget size times devicePixelRatio). The picture is decoded at
//   that size before any full-size image exists: it keeps its aspect ratio and covers the box
//   (each side at least the box's, one side equal to it), and is never larger than the file's
//   own size. Draw it with any fit. cached(url, drawSize) answers the same picture at once
//   when it is in memory. The memory cache holds these scaled pictures, one per address and
//   size, so ask with the same size for the same box (a grid's tile size, not each tile's
//   rounding).
// - load(url, context, done) and cached(url) are the same at the file's own size.
// - `done` runs on the UI thread, never inside load(), with the picture or a null image when
//   it cannot be had. It is dropped when `context` is destroyed first. When the contexts of
//   every request of an address are gone, its download is stopped. A list that asks for
//   pictures of visible rows only gives each row a context object and deletes it when the
//   row scrolls away; a widget that changes its address deletes the context of the old one.
//   A request without a context always gets its answer and keeps the download alive.
//
// Bounds, whatever a server sends: a picture of more than kMaxPictureBytes (declared or
// received) fails, and so does one not complete by the deadline (kDefaultDeadline); nothing
// reaches the disk cache before it decoded, so no entry is larger than kMaxPictureBytes. A
// picture declaring more than kMaxSourcePixels fails before decoding; no decoded picture has
// more than kMaxDecodedPixels, and a file that cannot be decoded at a smaller size fails
// when its full size is over that. An SVG from the network is drawn only when it references
// nothing outside itself (every href "#..." or "data:..."); otherwise it counts as broken.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage& image)>;  // null image: failed

    static constexpr qint64 kMaxPictureBytes = 5ll * 1024 * 1024;
    static constexpr qint64 kMaxSourcePixels = 40ll * 1000 * 1000;
    static constexpr qint64 kMaxDecodedPixels = 3840ll * 2160;
    static constexpr std::chrono::milliseconds kDefaultDeadline{30000};

    static ImageLoader& instance();

    // The picture when it is in memory already.
    QImage cached(const QString& url) const;
    QImage cached(const QString& url, QSize drawSize) const;
    void load(const QString& url, QObject* context, Callback done);
    void load(const QString& url, QSize drawSize, QObject* context, Callback done);

    // Folder of the disk cache; the default is the application's cache location.
    void setCacheDirectory(const QString& folder);
    QString cacheDirectory() const;
    // Time from asking the server to the last byte of a picture (tests shorten it).
    void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }
    // Forgets the pictures held in memory (tests, memory pressure).
    void clearMemory();
    // Requests that went to the network (not answered by a cache) since start: for tests.
    int networkFetches() const { return networkFetches_; }
    // Downloads from the network running now: for tests.
    int activeDownloads() const;

private:
    explicit ImageLoader(QObject* parent = nullptr);
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext;
        QSize size;  // invalid: the file's own size
        Callback done;
    };
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

    void start(const QString& url, const EntryPtr& entry);
    void fetch(const QString& url, const EntryPtr& entry);
    void fetched(const QString& url, const EntryPtr& entry, QNetworkReply* reply);
    void decode(const QString& url, const EntryPtr& entry);
    void decoded(const QString& url, const EntryPtr& entry, const QList<QSize>& sizes, const QList<QImage>& images);
    void fail(const QString& url, const EntryPtr& entry);
    void store(const QString& url, const QByteArray& bytes);
    void contextGone(QObject* context);
    bool current(const QString& url, const EntryPtr& entry) const;

    QNetworkAccessManager* manager_;
    QNetworkDiskCache* disk_;
    QThreadPool* decoders_;
    QCache<QString, QImage> memory_;
    QHash<QString, EntryPtr> entries_;
    QSet<QObject*> watched_;  // contexts whose destruction is followed
    QSet<QNetworkReply*> running_;
    std::chrono::milliseconds deadline_ = kDefaultDeadline;
    int networkFetches_ = 0;
};
