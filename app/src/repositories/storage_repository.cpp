/*
 * Keeps one BoxStore for the current local data folder and, through it, raw pointers to the core
 * box and to one playlist's data box. ensureStore rebuilds the store whenever the folder changes
 * and drops both box pointers, so initCoreStorage and initDataStroage have to run again after such
 * a change. Every write goes through a null-or-closed check that warns instead of failing, and
 * every read falls back to a default. The first constructed repository installs a process-wide
 * hook that flushes all open boxes on exit.
 */
#include "repositories/storage_repository.h"

#include "platform/runtime/app_exit.h"
#include "repositories/id_list.h"
#include "platform/store/box.h"
#include "platform/store/box_store.h"
#include "shared/config/app_globals.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtGlobal>

namespace {
void hookExitFlush() {
    // Once per process, whatever happens to repository instances: the hook flushes whatever boxes
    // are open at that moment.
    static bool hooked = false;
    if (hooked) return;
    hooked = true;
    // Registered before the aboutToQuit connection; if no QCoreApplication exists at the first
    // construction, only this hook is installed, because hooked is already set and later
    // constructors return early.
    AppExit::addFlushHook([] { Box::flushAllOpen(); });
    // A quit that does not come through AppExit (the last window closing) still flushes.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] { Box::flushAllOpen(); });
}
}  // namespace

// The constructor opens nothing; no box exists until initCoreStorage or initDataStroage runs.
StorageRepository::StorageRepository() { hookExitFlush(); }

StorageRepository::~StorageRepository() = default;

// Returns false only when no local data folder is configured. A changed folder replaces the store,
// and core_ and data_ are cleared before the old store is destroyed so that neither keeps pointing
// into it.
bool StorageRepository::ensureStore() {
    const QString folder = globals().localDataPath;
    if (folder.isEmpty()) return false;
    if (!store_ || store_->folder() != folder) {
        core_ = nullptr;
        data_ = nullptr;
        store_ = std::make_unique<BoxStore>(folder);
    }
    return true;
}

QCoro::Task<> StorageRepository::initCoreStorage() {
    // Nothing to do while the core box is open on the current folder; after a folder change the
    // call falls through, ensureStore rebuilds the store and the core box is opened again.
    if (core_ && core_->isOpen() && store_ && store_->folder() == globals().localDataPath) co_return;
    if (!ensureStore()) {
        qWarning("StorageRepository: no local data folder; the core box stays closed");
        co_return;
    }
    QString error;
    core_ = store_->open(QString::fromLatin1(kCoreBoxName), &error);
    // Recomputed on every open attempt, so a later successful open clears it; it is true only when
    // the open failed with Box::kHeldElsewhereError.
    coreHeldElsewhere_ = !core_ && error == QLatin1String(Box::kHeldElsewhereError);
    if (!core_) qWarning("StorageRepository: cannot open the core box: %s", qPrintable(error));
}

// The id is appended unchanged ("abc_1" gives "yzo-abc_1"); the members that open or close a box
// check it with isValidPlaylistId first.
QString StorageRepository::setBoxName(const QString& playlistId) { return QStringLiteral("yzo-") + playlistId; }

bool StorageRepository::isValidPlaylistId(const QString& playlistId) {
    // The id comes from the maker's API and becomes part of a file name: nothing that could
    // change the path ("..", "/", an empty name) may pass.
    // Anchored at the very end: "$" alone would let a trailing newline through.
    static const QRegularExpression safe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    // "abc-12" passes; "a/b", ".." and the empty string fail, since "+" needs at least one allowed
    // character.
    return safe.match(playlistId).hasMatch();
}

QCoro::Task<bool> StorageRepository::initDataStroage(QString playlistId) {
    // Whatever happens below, the previous playlist's box must not receive this playlist's data.
    data_ = nullptr;
    if (!isValidPlaylistId(playlistId)) {
        qWarning("StorageRepository: the playlist id is not a valid box name; no data box opened");
        co_return false;
    }
    if (!ensureStore()) {
        qWarning("StorageRepository: no local data folder; no data box opened");
        co_return false;
    }
    QString error;
    // A null result leaves data_ null, so after a failed open no data box is current and data
    // reads give their defaults.
    data_ = store_->open(setBoxName(playlistId), &error);
    if (!data_) {
        qWarning("StorageRepository: cannot open a data box: %s", qPrintable(error));
        co_return false;
    }
    co_return true;
}

void StorageRepository::closeDataBox(const QString& playlistId) {
    // An id that fails the check could never have been opened as a box, so it is ignored.
    if (!store_ || !isValidPlaylistId(playlistId)) return;
    Box* box = store_->find(setBoxName(playlistId));
    if (!box) return;
    // data_ is cleared before the close so it is not left pointing at the box being closed.
    if (box == data_) data_ = nullptr;
    store_->close(setBoxName(playlistId));
}

bool StorageRepository::hasCoreBox() const { return core_ && core_->isOpen(); }
bool StorageRepository::hasDataBox() const { return data_ && data_->isOpen(); }
QString StorageRepository::dataBoxName() const { return data_ ? data_->name() : QString(); }
qint64 StorageRepository::dataBoxBytes() const { return data_ ? data_->fileSize() : 0; }

// Shared by saveCoreData and saveStringData; `which` only names the box in the warning text.
void StorageRepository::put(Box* box, const char* which, const QString& key, const QString& value) {
    // The warnings name the key only: values can be PINs or account data.
    if (!box || !box->isOpen()) {
        qWarning("StorageRepository: no open %s box; \"%s\" not saved", which, qPrintable(key));
        return;
    }
    QString error;
    if (!box->put(key, value, &error))
        qWarning("StorageRepository: \"%s\" not saved in the %s box: %s", qPrintable(key), which, qPrintable(error));
}

void StorageRepository::saveCoreData(const QString& key, const QString& value) { put(core_, "core", key, value); }

// A key the box does not hold gives defaultVal, as does having no core box at all.
QString StorageRepository::getCoreData(const QString& key, const QString& defaultVal) const {
    if (!core_) return defaultVal;
    return core_->value(key).value_or(defaultVal);
}

void StorageRepository::saveStringData(const QString& key, const QString& value) { put(data_, "data", key, value); }

QString StorageRepository::getStringData(const QString& key) const {
    if (!data_) return {};
    return data_->value(key).value_or(QString());
}

// Unlike saveStringData, this reports a refused or failed write to the caller.
bool StorageRepository::saveStringDataUtf8(const QString& key, const QByteArray& utf8Value) {
    if (!data_ || !data_->isOpen()) {
        qWarning("StorageRepository: no open data box; \"%s\" not saved", qPrintable(key));
        return false;
    }
    QString error;
    if (!data_->putUtf8(key, utf8Value, &error)) {
        qWarning("StorageRepository: \"%s\" not saved in the data box: %s", qPrintable(key), qPrintable(error));
        return false;
    }
    return true;
}

QByteArray StorageRepository::getStringDataUtf8(const QString& key) const {
    if (!data_) return {};
    return data_->valueUtf8(key).value_or(QByteArray());
}

void StorageRepository::saveListData(const QString& key, const QStringList& values) {
    saveStringData(key, IdList::join(values));
}

QStringList StorageRepository::getListData(const QString& key) const { return IdList::split(getStringData(key)); }

// An absent or empty value gives an empty list without going through IdList::split.
QStringList StorageRepository::splitIds(const QString& key) const {
    const QString text = getStringData(key);
    return text.isEmpty() ? QStringList{} : IdList::split(text);
}

// Each list kind has its own key; a kind with no locked-category key (such as episod) gives an
// empty list.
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
    if (!core_ || !core_->isOpen()) {
        qWarning("StorageRepository: no open core box to clear");
        co_return;
    }
    QString error;
    // A failed clear is only logged; the caller is not told.
    if (!core_->clear(&error)) qWarning("StorageRepository: the core box was not cleared: %s", qPrintable(error));
}

void StorageRepository::flush() {
    // Without a store (no folder was ever found) there is nothing to flush.
    if (store_) store_->flushAll();
}
