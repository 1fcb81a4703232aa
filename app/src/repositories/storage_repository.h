#pragma once

#include "models/enums.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

// The system's only persistent store: the core box (settings and identity, shared by all
// playlists) and the data box of the selected playlist. Every value is text.
//
// Reads are answered from memory at once; writes do not wait for the disk, but the next read
// sees them.
class StorageRepository {
public:
    static constexpr const char* kCoreBoxName = "hive-quorvia-box";

    StorageRepository();
    ~StorageRepository();

    QCoro::Task<> initCoreStorage();
    static QString setBoxName(const QString& playlistId);
    // False when the box cannot be opened (including an id that is not a safe box name).
    QCoro::Task<bool> initDataStroage(QString playlistId);

    void saveCoreData(const QString& key, const QString& value);
    QString getCoreData(const QString& key, const QString& defaultVal = QString()) const;

    void saveStringData(const QString& key, const QString& value);
    QString getStringData(const QString& key) const;
    void saveListData(const QString& key, const QStringList& values);
    QStringList getListData(const QString& key) const;

    QStringList getLockedCategories(ContentsType kind) const;
    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getFavoriteContents(ContentsType kind) const;

    QCoro::Task<> clearCoreData();

    bool hasCoreBox() const { return coreOpen_; }
    bool hasDataBox() const { return !dataBox_.isEmpty(); }
    QString dataBoxName() const { return dataBox_; }

private:
    QStringList splitIds(const QString& key) const;

    bool coreOpen_ = false;
    QHash<QString, QString> core_;
    QString dataBox_;
    QHash<QString, QHash<QString, QString>> data_;
};
