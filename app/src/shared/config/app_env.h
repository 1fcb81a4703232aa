#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The environment asset ".env" of the data folder: the build's configuration (API_URL,
// TMDB_KEY, APP_VERSION, IS_BUILD_FOR_STORE, and the service settings the player needs).
class AppEnv {
public:
    static AppEnv& instance();

    // Where the asset is looked for: QV_DATA_DIR if set, else the "data" folder the
    // application library was loaded from.
    static QString dataFolder();
    static QString defaultPath();

    // Reads the file; false when it cannot be read (start-up does not go on then).
    bool load(const QString& path);
    void setValues(QHash<QString, QString> values) { values_ = std::move(values); }

    bool contains(const QString& key) const { return values_.contains(key); }
    std::optional<QString> value(const QString& key) const;
    QString value(const QString& key, const QString& fallback) const { return values_.value(key, fallback); }
    const QHash<QString, QString>& values() const { return values_; }
    // A whole number setting; one that is missing, unreadable or not positive gives `fallback`.
    qint64 positiveNumber(const QString& key, qint64 fallback) const;
    // A size setting in MB, as bytes, at most 64 GB (so that no setting overflows).
    qint64 megabytes(const QString& key, qint64 fallbackMb) const;

private:
    QHash<QString, QString> values_;
};

inline AppEnv& appEnv() { return AppEnv::instance(); }
