#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// Network pictures (posters, channel logos, cast photos) for the whole application.
//
// A picture is answered from memory, else from the disk cache without asking the server, else
// from the network (and then kept on disk). Simultaneous requests of one address share one
// download. Only http and https addresses are fetched. Decoding runs off the UI thread.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage& image)>;  // null image: failed

    static ImageLoader& instance();

    // The picture when it is in memory already.
    QImage cached(const QString& url) const;
    // Calls `done` on the UI thread once the picture is there or failed; dropped when
    // `context` is destroyed first.
    void load(const QString& url, QObject* context, Callback done);

    // Folder of the disk cache; the default is the application's cache location.
    void setCacheDirectory(const QString& folder);
    QString cacheDirectory() const;
    // Forgets the pictures held in memory (tests, memory pressure).
    void clearMemory();
    // Requests that went to the network (not answered by a cache) since start: for tests.
    int networkFetches() const { return networkFetches_; }

private:
    explicit ImageLoader(QObject* parent = nullptr);
    struct Waiter {
        QPointer<QObject> context;
        bool hasContext;
        Callback done;
    };
    void fetch(const QString& url, bool fromCacheOnly);
    void finish(const QString& url, QNetworkReply* reply, bool fromCacheOnly);
    void deliver(const QString& url, const QImage& image);

    QNetworkAccessManager* manager_;
    QNetworkDiskCache* disk_;
    QCache<QString, QImage> memory_;
    QHash<QString, QList<Waiter>> waiting_;
    int networkFetches_ = 0;
};
