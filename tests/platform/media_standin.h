#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>

// The project's stand-in services (tools/standin/standin.py), started once per test program
// for tests that need real media over HTTP. It generates its media on first use.
class MediaStandin {
public:
    // The running stand-in; fails the test (and returns an empty base) when it cannot start.
    static MediaStandin& shared();

    QString base() const { return base_; }
    QString url(const QString& path) const { return base_ + path; }

    // Media faults: mode "stall" (with afterBytes), "404" or "refuse" for paths matching the regex.
    void setFault(const QString& pathRegex, const QString& mode, qint64 afterBytes = 0);
    void clearFaults();

    // Header lines of every media request for `path`, in the order received.
    QList<QList<QPair<QString, QString>>> headersOf(const QString& path);

private:
    MediaStandin();
    QJsonDocument request(const QByteArray& method, const QString& path, const QByteArray& body = {});

    QString base_;
};
