#pragma once

#include "models/enums.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class Box;
class BoxStore;

// The system's only persistent store: the core box (settings and identity, shared by all
// playlists) and the data box of the selected playlist. Every value is text.
//
// Reads are answered from memory at once; writes do not wait for the disk, but the next read
// sees them. Without an open box, reads give their defaults and writes are refused with a
// warning; nothing fails loudly.
class StorageRepository {
public:
    static constexpr const char* kCoreBoxName = "hive-quorvia-box";

    StorageRepository();
    ~StorageRepository();

    QCoro::Task<> initCoreStorage();
    static QString setBoxName(const QString& playlistId);
    // False when the box cannot be opened (including an id that is not a safe box name: only
    // letters, digits, "-" and "_" are accepted). On failure no data box is current.
    QCoro::Task<bool> initDataStroage(QString playlistId);
    // Closes the playlist's data box (its file stays); when it was the current one, none is.
    void closeDataBox(const QString& playlistId);
    static bool isValidPlaylistId(const QString& playlistId);

    void saveCoreData(const QString& key, const QString& value);
    QString getCoreData(const QString& key, const QString& defaultVal = QString()) const;

    void saveStringData(const QString& key, const QString& value);
    QString getStringData(const QString& key) const;
    // The same text as UTF-8, for big JSON values that are parsed as bytes anyway. False when
    // the value was not written (no open box, a failed write).
    bool saveStringDataUtf8(const QString& key, const QByteArray& utf8Value);
    QByteArray getStringDataUtf8(const QString& key) const;
    // Id lists (favourites, watched items, hidden categories, category orders, resume
    // entries): written and read through IdList, so an element may hold "," or "%".
    void saveListData(const QString& key, const QStringList& values);
    QStringList getListData(const QString& key) const;

    QStringList getLockedCategories(ContentsType kind) const;
    QStringList getWatchedContents(ContentsType kind) const;
    QStringList getFavoriteContents(ContentsType kind) const;

    QCoro::Task<> clearCoreData();

    bool hasCoreBox() const;
    // The last initCoreStorage failed because another process holds the core box: another
    // instance of the player runs on this store.
    bool coreBoxHeldElsewhere() const { return coreHeldElsewhere_; }
    bool hasDataBox() const;
    QString dataBoxName() const;
    // Bytes the selected playlist's box file holds (0 without one).
    qint64 dataBoxBytes() const;

    // Pushes every written value of the open boxes to the disk (also done on every exit path).
    void flush();

private:
    QStringList splitIds(const QString& key) const;
    bool ensureStore();
    void put(Box* box, const char* which, const QString& key, const QString& value);

    std::unique_ptr<BoxStore> store_;
    Box* core_ = nullptr;
    bool coreHeldElsewhere_ = false;
    Box* data_ = nullptr;
};
