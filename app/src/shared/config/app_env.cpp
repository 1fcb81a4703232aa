/*
 * Holds the key-value settings read from the data folder's environment file and answers typed
 * lookups on them. The folder comes from QV_DATA_DIR, else from the directory of the loaded
 * library that holds this code, else from "data" under the working directory. load replaces the
 * stored values only when the reader succeeds.
 */
#include "shared/config/app_env.h"

#include "platform/runtime/env_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QtGlobal>

#include <algorithm>

#include <dlfcn.h>

AppEnv& AppEnv::instance() {
    static AppEnv env;
    return env;
}

QString AppEnv::dataFolder() {
    const QByteArray overridden = qgetenv("QV_DATA_DIR");
    if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
    // The folder of the library holding this code: the host loads it from "data".
    Dl_info info{};
    // dladdr finds the shared object containing this function's address; dli_fname is that
    // object's file path.
    if (dladdr(reinterpret_cast<void*>(&AppEnv::dataFolder), &info) && info.dli_fname) {
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }
    return QDir::currentPath() + QStringLiteral("/data");
}

QString AppEnv::defaultPath() { return dataFolder() + QStringLiteral("/.env"); }

bool AppEnv::load(const QString& path) {
    auto parsed = EnvReader::load(path);
    if (!parsed) return false;
    values_ = std::move(*parsed);
    return true;
}

std::optional<QString> AppEnv::value(const QString& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

qint64 AppEnv::positiveNumber(const QString& key, qint64 fallback) const {
    bool ok = false;
    const qint64 number = values_.value(key).trimmed().toLongLong(&ok);
    // Example: " 12 " gives 12, while "0", "-3" or "abc" give the fallback.
    return ok && number > 0 ? number : fallback;
}

qint64 AppEnv::megabytes(const QString& key, qint64 fallbackMb) const {
    // The cap of 65536 MB is applied before multiplying, so the product is at most 64 GiB and
    // cannot overflow qint64.
    return std::min<qint64>(positiveNumber(key, fallbackMb), 64 * 1024) * 1024 * 1024;
}
