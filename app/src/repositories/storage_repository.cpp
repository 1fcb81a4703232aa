#include "repositories/storage_repository.h"

// In-memory backing until the box files arrive.

StorageRepository::StorageRepository() = default;
StorageRepository::~StorageRepository() = default;

QCoro::Task<> StorageRepository::initCoreStorage() {
    coreOpen_ = true;
    co_return;
}

QString StorageRepository::setBoxName(const QString& playlistId) { return QStringLiteral("yzo-") + playlistId; }

QCoro::Task<bool> StorageRepository::initDataStroage(QString playlistId) {
    dataBox_ = setBoxName(playlistId);
    data_[dataBox_];
    co_return true;
}

void StorageRepository::saveCoreData(const QString& key, const QString& value) { core_.insert(key, value); }
QString StorageRepository::getCoreData(const QString& key, const QString& defaultVal) const {
    auto it = core_.find(key);
    return it == core_.end() ? defaultVal : *it;
}

void StorageRepository::saveStringData(const QString& key, const QString& value) {
    if (dataBox_.isEmpty()) return;
    data_[dataBox_].insert(key, value);
}
QString StorageRepository::getStringData(const QString& key) const {
    if (dataBox_.isEmpty()) return {};
    return data_.value(dataBox_).value(key);
}
void StorageRepository::saveListData(const QString& key, const QStringList& values) {
    saveStringData(key, values.join(u','));
}
QStringList StorageRepository::getListData(const QString& key) const { return getStringData(key).split(u','); }

QStringList StorageRepository::splitIds(const QString& key) const {
    const QString text = getStringData(key);
    return text.isEmpty() ? QStringList{} : text.split(u',');
}

QStringList StorageRepository::getLockedCategories(ContentsType kind) const {
    switch (kind) {
        case ContentsType::movie: return splitIds(QStringLiteral("locked-movies"));
        case ContentsType::series: return splitIds(QStringLiteral("locked-series"));
        case ContentsType::channel: return splitIds(QStringLiteral("locked-channels"));
        default: return {};
    }
}
QStringList StorageRepository::getWatchedContents(ContentsType kind) const {
    switch (kind) {
        case ContentsType::movie: return splitIds(QStringLiteral("watched-movies"));
        case ContentsType::episod: return splitIds(QStringLiteral("watched-episods"));
        case ContentsType::series: return splitIds(QStringLiteral("watched-series"));
        case ContentsType::channel: return splitIds(QStringLiteral("watched-channels"));
        default: return {};
    }
}
QStringList StorageRepository::getFavoriteContents(ContentsType kind) const {
    switch (kind) {
        case ContentsType::movie: return splitIds(QStringLiteral("favorite-movies"));
        case ContentsType::episod: return splitIds(QStringLiteral("favorite-episods"));
        case ContentsType::series: return splitIds(QStringLiteral("favorite-series"));
        case ContentsType::channel: return splitIds(QStringLiteral("favorite-channels"));
        default: return {};
    }
}

QCoro::Task<> StorageRepository::clearCoreData() {
    core_.clear();
    co_return;
}
