#include "views/contents/trailer_link.h"

#include "platform/host/url_launcher.h"


QUrl TrailerLink::watchUrl(const QString& key) {
    if (key.trimmed().isEmpty()) return {};
    // Every character but the unreserved ones encoded: "&", "#", "=", "+" or "/" in a key stay
    // part of the value.
    return QUrl(QString::fromLatin1(kWatchBase) + QStringLiteral("watch?v=") + QString::fromLatin1(QUrl::toPercentEncoding(key)),
                QUrl::StrictMode);
}

void TrailerLink::open(const QString& key) {
    const QUrl url = watchUrl(key);
    if (!url.isValid()) return;
    UrlLauncher::launch(url);
}
