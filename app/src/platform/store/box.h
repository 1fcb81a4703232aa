#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

// One open box of the local store: text keys and text values kept in one append-only file of
// checksummed frames, plus a lock file that keeps the box to one process while it is open.
//
// Reads are answered from memory. Values larger than kLargeValueBytes are not copied into the
// heap: their bytes stay in the box file (in the page cache after open read them) and are read
// back on demand, so a box holding a big cached catalogue costs no second copy of it.
//
// A put does one write() of one frame before it returns: once put() returned, the frame sits
// in the kernel and survives a killed process. flush() pushes it to the disk itself.
//
// Single-threaded: a Box belongs to the thread that opened it.
class Box {
public:
    static constexpr const char* kExtension = "qvbox";
    static constexpr qsizetype kLargeValueBytes = 64 * 1024;
    static constexpr qint64 kCompactionChunk = 64000;
    static constexpr int kCompactionMinSuperseded = 60;
    static constexpr double kCompactionRatio = 0.15;
    // The open's error when another process holds the box.
    static constexpr const char* kHeldElsewhereError = "The box is already open.";

    // Opens (creating when missing) the box `name` in `folder`. Names are lower-cased and must be a
    // single path component. Returns null and fills `error` when the box cannot be opened, among
    // other reasons because another process holds it.
    static std::unique_ptr<Box> open(const QString& folder, const QString& name, QString* error = nullptr);
    ~Box();

    Box(const Box&) = delete;
    Box& operator=(const Box&) = delete;

    QString name() const { return name_; }
    QString filePath() const { return boxPath_; }
    QString compactionPath() const { return boxPath_ + QLatin1Char('c'); }
    QString lockPath() const { return lockPath_; }
    bool isOpen() const { return fd_ >= 0; }

    // The stored text, or nothing for an absent key, a closed box or a value that is not valid
    // UTF-8 text.
    std::optional<QString> value(const QString& key) const;
    // The same value as its UTF-8 bytes (saves a decode and re-encode for big JSON texts).
    std::optional<QByteArray> valueUtf8(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Appends one frame for `key`; on success the next read sees `value`. On failure the box is
    // as it was before the call. Runs a compaction afterwards when enough frames are superseded.
    bool put(const QString& key, const QString& value, QString* error = nullptr);
    bool putUtf8(const QString& key, QByteArrayView utf8Value, QString* error = nullptr);

    // Rewrites the box file with the last frame of every live key. The new file reaches the
    // disk before it replaces the old one; on any failure the box stays as it was.
    bool compact(QString* error = nullptr);
    // Empties the box: the file is cut to 0 bytes and every key is forgotten.
    bool clear(QString* error = nullptr);
    // Pushes the box file's written frames to the disk.
    bool flush();
    // Closes the files and deletes the lock file. Reads then give nothing, writes are refused.
    void close();

    int liveKeyCount() const { return int(textKeys_.size() + intKeys_.size()); }
    int supersededCount() const { return superseded_; }
    qint64 fileSize() const { return writePos_; }

    // Flushes every box open in this process (the exit paths call it).
    static void flushAllOpen();

    // Lets tests make the rename at the end of a compaction fail.
    using RenameFunction = std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)>;
    static void setRenameFunctionForTesting(RenameFunction rename);

    struct Entry {
        qint64 offset = 0;      // frame start in the box file
        quint32 length = 0;     // whole frame
        quint32 valueAt = 0;    // value bytes, relative to the frame start
        quint32 valueSize = 0;
        QString text;           // the value, unless it stays in the file
        bool inFile = false;    // large value: read from the box file on demand
        bool readable = true;   // false for a value that is not UTF-8 text
    };

private:
    Box() = default;
    bool takeLock(QString* error);
    bool load(QString* error);
    bool appendFrame(const QString& key, QByteArrayView keyUtf8, QByteArrayView valueUtf8, const QString* valueText,
                     QString* error);
    bool cutBackIfNeeded(QString* error);
    void maybeCompact();
    void registerOpen();
    void unregisterOpen();
    std::optional<QByteArray> readValueBytes(const Entry& entry) const;

    QString name_;
    QString boxPath_;
    QString lockPath_;
    int fd_ = -1;
    int lockFd_ = -1;
    qint64 writePos_ = 0;
    // A failed append may have left torn bytes after writePos_ that could not be cut yet.
    bool needsCut_ = false;
    int superseded_ = 0;
    int retryCompactionAt_ = 0;
    QHash<QString, Entry> textKeys_;
    // Integer keys are never written by this system, but a box holding them keeps them.
    QHash<quint32, Entry> intKeys_;
    QByteArray frameBuffer_;
};
