#include "platform/store/box.h"

#include "platform/store/box_frame_reader.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtGlobal>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {
constexpr quint8 kTextKey = 1;
constexpr quint8 kTextValue = 4;
constexpr qint64 kMaxFrameBytes = 0xFFFFFFFFLL;
// Frame length, key kind, key length byte, value type, value length.
constexpr qint64 kFixedHeaderBytes = 4 + 1 + 1 + 1 + 4;
constexpr qsizetype kFrameBufferStart = 4096;

std::vector<Box*>& openBoxes() {
    static std::vector<Box*> boxes;
    return boxes;
}

Box::RenameFunction& renameFunction() {
    static Box::RenameFunction rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        return ec;
    };
    return rename;
}

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(nativePath(path).toStdString()); }
QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Without following a link: a link counts as a file that is there.
bool fileExists(const QString& path) {
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

bool isSymbolicLink(const QString& path) {
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Every file of a box is opened with O_NOFOLLOW: a link put in its place must not let recovery
// cut, or compaction overwrite, whatever file the link points at.
QString openFailure(const QString& what, int error) {
    if (error == ELOOP) return what + QStringLiteral(" is a symbolic link; the box is not opened through links.");
    return QStringLiteral("Could not open ") + what + QStringLiteral(": ") + errnoText(error);
}

// Writes every byte of `parts` at `offset`, continuing after short writes.
bool writeAllAt(int fd, std::vector<iovec> parts, qint64 offset, int* error) {
    size_t first = 0;
    while (first < parts.size()) {
        const ssize_t wrote = ::pwritev(fd, parts.data() + first, int(parts.size() - first), offset);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return false;
        }
        if (wrote == 0) {
            *error = EIO;
            return false;
        }
        offset += wrote;
        size_t left = size_t(wrote);
        while (first < parts.size() && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (first < parts.size() && left > 0) {
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
    return true;
}

bool readAllAt(int fd, char* into, qint64 size, qint64 offset) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += got;
    }
    return true;
}

void syncFolder(const QString& filePath) {
    const QString folder = filePath.left(filePath.lastIndexOf(QLatin1Char('/')));
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}
// The two recovery notices are part of the box format's contract: they go to standard
// output, where whoever watches the program's output expects them, not to the log.
void reportRecovery(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void Box::setRenameFunctionForTesting(RenameFunction rename) {
    if (!rename) {
        rename = [](const std::filesystem::path& from, const std::filesystem::path& to) {
            std::error_code ec;
            std::filesystem::rename(from, to, ec);
            return ec;
        };
    }
    renameFunction() = std::move(rename);
}

std::unique_ptr<Box> Box::open(const QString& folder, const QString& name, QString* error) {
    const QString lower = name.toLower();
    if (lower.isEmpty() || lower == QLatin1String(".") || lower == QLatin1String("..") ||
        lower.contains(QLatin1Char('/')) || lower.contains(QChar(0))) {
        setError(error, QStringLiteral("Invalid box name."));
        return nullptr;
    }
    QString dir = folder;
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        setError(error, QStringLiteral("Could not create the box folder."));
        return nullptr;
    }

    std::unique_ptr<Box> box(new Box);
    box->name_ = lower;
    box->boxPath_ = dir + QLatin1Char('/') + lower + QLatin1Char('.') + QLatin1String(kExtension);
    box->lockPath_ = dir + QLatin1Char('/') + lower + QStringLiteral(".lock");

    // The lock comes before anything else: while another process has the box open, its
    // compaction file is its own business, not a leftover.
    if (!box->takeLock(error)) return nullptr;

    const QString compaction = box->compactionPath();
    if (fileExists(box->boxPath_)) {
        // The box file is only replaced once the compaction file is complete, so a compaction
        // file beside it is from an interrupted compaction and can go.
        if (fileExists(compaction) && ::unlink(nativePath(compaction).constData()) != 0) {
            setError(error, QStringLiteral("Could not delete the old compaction file: ") + errnoText(errno));
            return nullptr;
        }
    } else if (fileExists(compaction)) {
        // Restoring would move the link into the box file's place.
        if (isSymbolicLink(compaction)) {
            setError(error, openFailure(QStringLiteral("The compaction file"), ELOOP));
            return nullptr;
        }
        reportRecovery("Restoring compacted file.");
        if (const std::error_code ec = renameFunction()(fsPath(compaction), fsPath(box->boxPath_))) {
            setError(error, QStringLiteral("Could not restore the compacted file: ") + QString::fromStdString(ec.message()));
            return nullptr;
        }
        syncFolder(box->boxPath_);
    }

    box->fd_ = ::open(nativePath(box->boxPath_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (box->fd_ < 0) {
        setError(error, openFailure(QStringLiteral("The box file"), errno));
        return nullptr;
    }
    if (!box->load(error)) return nullptr;
    box->registerOpen();
    return box;
}

bool Box::takeLock(QString* error) {
    // A lock file may be deleted by its closing owner between our open and our lock; then we hold
    // a lock nobody else sees. Only a lock on the file that is still at the path counts.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(nativePath(lockPath_).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            setError(error, openFailure(QStringLiteral("The lock file"), errno));
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            setError(error, e == EWOULDBLOCK ? QString::fromLatin1(kHeldElsewhereError)
                                             : QStringLiteral("Could not lock the box: ") + errnoText(e));
            return false;
        }
        struct stat held {}, atPath {};
        if (::fstat(fd, &held) == 0 && ::stat(nativePath(lockPath_).constData(), &atPath) == 0 &&
            held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino) {
            // A lock file left by a process that died is simply taken over.
            if (::ftruncate(fd, 0) != 0) {
                // Harmless: the lock is held, the content of the file carries no meaning.
            }
            lockFd_ = fd;
            return true;
        }
        ::close(fd);
    }
    setError(error, QStringLiteral("Could not lock the box."));
    return false;
}

bool Box::load(QString* error) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        setError(error, QStringLiteral("Could not read the box file: ") + errnoText(errno));
        return false;
    }
    BoxFrameReader reader(fd_, st.st_size, kLargeValueBytes);
    const BoxFrameReader::Result result = reader.readAll([this](BoxFrameReader::Frame&& frame) {
        Entry entry;
        entry.offset = frame.offset;
        entry.length = frame.length;
        entry.valueAt = frame.valueAt;
        entry.valueSize = frame.valueSize;
        entry.text = std::move(frame.text);
        entry.inFile = frame.inFile;
        entry.readable = frame.readable;
        auto apply = [this, &frame, &entry](auto& map, auto&& key) {
            if (!frame.hasValue) {
                if (map.remove(key)) ++superseded_;
                return;
            }
            auto it = map.find(key);
            if (it != map.end()) {
                *it = std::move(entry);
                ++superseded_;
            } else {
                map.emplace(std::move(key), std::move(entry));
            }
        };
        if (frame.intKey)
            apply(intKeys_, quint32(frame.intKeyValue));
        else
            apply(textKeys_, std::move(frame.textKey));
    });
    if (result.failed) {
        setError(error, result.error);
        return false;
    }
    if (result.damaged) {
        reportRecovery("Recovering corrupted box.");
        if (::ftruncate(fd_, result.validEnd) != 0) {
            setError(error, QStringLiteral("Could not cut the damaged end of the box file: ") + errnoText(errno));
            return false;
        }
    }
    writePos_ = result.validEnd;
    return true;
}

Box::~Box() { close(); }

void Box::registerOpen() { openBoxes().push_back(this); }

void Box::unregisterOpen() {
    auto& boxes = openBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void Box::flushAllOpen() {
    for (Box* box : openBoxes()) box->flush();
}

std::optional<QByteArray> Box::readValueBytes(const Entry& entry) const {
    if (!entry.inFile) return entry.text.toUtf8();
    QByteArray bytes(qsizetype(entry.valueSize), Qt::Uninitialized);
    if (!readAllAt(fd_, bytes.data(), entry.valueSize, entry.offset + entry.valueAt)) {
        qWarning("Box %s: could not read a value back from the box file", qPrintable(name_));
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> Box::value(const QString& key) const {
    if (fd_ < 0) return std::nullopt;
    auto it = textKeys_.constFind(key);
    if (it == textKeys_.constEnd() || !it->readable) return std::nullopt;
    if (!it->inFile) return it->text;
    const std::optional<QByteArray> bytes = readValueBytes(*it);
    if (!bytes) return std::nullopt;
    return BoxFrameReader::decodeUtf8(bytes->constData(), bytes->size());
}

std::optional<QByteArray> Box::valueUtf8(const QString& key) const {
    if (fd_ < 0) return std::nullopt;
    auto it = textKeys_.constFind(key);
    if (it == textKeys_.constEnd() || !it->readable) return std::nullopt;
    return readValueBytes(*it);
}

bool Box::contains(const QString& key) const { return fd_ >= 0 && textKeys_.contains(key); }

QStringList Box::keys() const { return fd_ >= 0 ? textKeys_.keys() : QStringList{}; }

bool Box::put(const QString& key, const QString& value, QString* error) {
    const QByteArray utf8 = value.toUtf8();
    if (!appendFrame(key, key.toUtf8(), utf8, &value, error)) return false;
    maybeCompact();
    return true;
}

bool Box::putUtf8(const QString& key, QByteArrayView utf8Value, QString* error) {
    if (!utf8Value.isValidUtf8()) {
        setError(error, QStringLiteral("The value is not UTF-8 text."));
        return false;
    }
    if (!appendFrame(key, key.toUtf8(), utf8Value, nullptr, error)) return false;
    maybeCompact();
    return true;
}

bool Box::cutBackIfNeeded(QString* error) {
    if (!needsCut_) return true;
    if (::ftruncate(fd_, writePos_) != 0) {
        setError(error, QStringLiteral("Could not cut a failed write off the box file: ") + errnoText(errno));
        return false;
    }
    needsCut_ = false;
    return true;
}

bool Box::appendFrame(const QString& key, QByteArrayView keyUtf8, QByteArrayView valueUtf8, const QString* valueText,
                      QString* error) {
    if (fd_ < 0) {
        setError(error, QStringLiteral("The box is closed."));
        return false;
    }
    if (keyUtf8.size() > 255) {
        setError(error, QStringLiteral("The key is longer than 255 bytes."));
        return false;
    }
    const qint64 frameLength = kFixedHeaderBytes + keyUtf8.size() + valueUtf8.size() + 4;
    if (frameLength > kMaxFrameBytes) {
        setError(error, QStringLiteral("The value is too large for one frame."));
        return false;
    }
    if (!cutBackIfNeeded(error)) return false;

    // Small frames are assembled whole; a large value is written from where it lies, in the same
    // single write, instead of being copied behind the header.
    const bool inlineValue = valueUtf8.size() <= kLargeValueBytes;
    if (frameBuffer_.capacity() < kFrameBufferStart) frameBuffer_.reserve(kFrameBufferStart);
    frameBuffer_.resize(0);
    char fixed[4];
    qToLittleEndian<quint32>(quint32(frameLength), fixed);
    frameBuffer_.append(fixed, 4);
    frameBuffer_.append(char(kTextKey));
    frameBuffer_.append(char(quint8(keyUtf8.size())));
    frameBuffer_.append(keyUtf8.data(), keyUtf8.size());
    frameBuffer_.append(char(kTextValue));
    qToLittleEndian<quint32>(quint32(valueUtf8.size()), fixed);
    frameBuffer_.append(fixed, 4);
    const qsizetype headerSize = frameBuffer_.size();
    if (inlineValue) frameBuffer_.append(valueUtf8.data(), valueUtf8.size());

    uLong crc = crc32_z(0, nullptr, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(frameBuffer_.constData()), size_t(frameBuffer_.size()));
    if (!inlineValue) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(valueUtf8.data()), size_t(valueUtf8.size()));
    char checksum[4];
    qToLittleEndian<quint32>(quint32(crc), checksum);

    std::vector<iovec> parts;
    if (inlineValue) {
        frameBuffer_.append(checksum, 4);
        parts.push_back({frameBuffer_.data(), size_t(frameBuffer_.size())});
    } else {
        parts.push_back({frameBuffer_.data(), size_t(frameBuffer_.size())});
        parts.push_back({const_cast<char*>(valueUtf8.data()), size_t(valueUtf8.size())});
        parts.push_back({checksum, 4});
    }

    int writeError = 0;
    if (!writeAllAt(fd_, std::move(parts), writePos_, &writeError)) {
        // Torn bytes past the old end would hide every later frame at the next open: cut them now,
        // or before the next write if that fails too.
        if (::ftruncate(fd_, writePos_) != 0) needsCut_ = true;
        setError(error, QStringLiteral("Could not write to the box file: ") + errnoText(writeError));
        return false;
    }

    Entry entry;
    entry.offset = writePos_;
    entry.length = quint32(frameLength);
    entry.valueAt = quint32(headerSize);
    entry.valueSize = quint32(valueUtf8.size());
    if (inlineValue) {
        if (valueText) {
            entry.text = *valueText;
        } else if (std::optional<QString> text = BoxFrameReader::decodeUtf8(valueUtf8.data(), valueUtf8.size())) {
            entry.text = std::move(*text);
        }
    } else {
        entry.inFile = true;
    }
    writePos_ += frameLength;
    auto it = textKeys_.find(key);
    if (it != textKeys_.end()) {
        *it = std::move(entry);
        ++superseded_;
    } else {
        textKeys_.insert(key, std::move(entry));
    }
    return true;
}

void Box::maybeCompact() {
    if (superseded_ <= kCompactionMinSuperseded) return;
    const int live = liveKeyCount();
    if (live > 0 && double(superseded_) / live <= kCompactionRatio) return;
    // After a failure (a full disk, say) every put would copy the whole box again: wait for
    // another round of superseded frames before the next try.
    if (superseded_ < retryCompactionAt_) return;
    QString error;
    if (!compact(&error)) {
        retryCompactionAt_ = superseded_ + kCompactionMinSuperseded;
        qWarning("Box %s: %s", qPrintable(name_), qPrintable(error));
    }
}

bool Box::compact(QString* error) {
    if (fd_ < 0) {
        setError(error, QStringLiteral("The box is closed."));
        return false;
    }
    if (superseded_ == 0) return true;
    if (!cutBackIfNeeded(error)) return false;

    std::vector<Entry*> frames;
    frames.reserve(size_t(liveKeyCount()));
    for (auto it = textKeys_.begin(); it != textKeys_.end(); ++it) frames.push_back(&*it);
    for (auto it = intKeys_.begin(); it != intKeys_.end(); ++it) frames.push_back(&*it);
    std::sort(frames.begin(), frames.end(), [](const Entry* a, const Entry* b) { return a->offset < b->offset; });

    const QString compaction = compactionPath();
    const int out = ::open(nativePath(compaction).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) {
        setError(error, QStringLiteral("Could not compact box: ") + openFailure(QStringLiteral("the compaction file"), errno));
        return false;
    }
    auto abandon = [&](const QString& text) {
        ::close(out);
        ::unlink(nativePath(compaction).constData());
        setError(error, text);
        return false;
    };

    // Stream the live frames across: one read of at most a chunk at a time, one write whenever a
    // chunk's worth has gathered. Memory stays at two chunks whatever the size of the box.
    std::vector<char> gathered(size_t(2 * kCompactionChunk));
    qint64 filled = 0;
    qint64 written = 0;
    auto writeGathered = [&]() {
        int writeError = 0;
        if (!writeAllAt(out, {iovec{gathered.data(), size_t(filled)}}, written, &writeError)) {
            errno = writeError;
            return false;
        }
        written += filled;
        filled = 0;
        return true;
    };
    for (const Entry* frame : frames) {
        qint64 at = frame->offset;
        qint64 remaining = frame->length;
        while (remaining > 0) {
            const qint64 piece = std::min(remaining, kCompactionChunk);
            const ssize_t got = ::pread(fd_, gathered.data() + filled, size_t(piece), at);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return abandon(QStringLiteral("Could not compact box: ") + errnoText(errno));
            if (got == 0) return abandon(QStringLiteral("Could not compact box: Unexpected EOF."));
            filled += got;
            at += got;
            remaining -= got;
            if (filled >= kCompactionChunk && !writeGathered())
                return abandon(QStringLiteral("Could not compact box: ") + errnoText(errno));
        }
    }
    if (filled > 0 && !writeGathered()) return abandon(QStringLiteral("Could not compact box: ") + errnoText(errno));

    // The new file must be on the disk before it takes the box file's name, or a power cut
    // could leave a box file with frames that never arrived.
    if (::fsync(out) != 0) return abandon(QStringLiteral("Could not compact box: ") + errnoText(errno));
    ::close(out);

    if (const std::error_code ec = renameFunction()(fsPath(compaction), fsPath(boxPath_))) {
        ::unlink(nativePath(compaction).constData());
        setError(error, QStringLiteral("Could not compact box: ") + QString::fromStdString(ec.message()));
        return false;
    }
    syncFolder(boxPath_);

    const int reopened = ::open(nativePath(boxPath_).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (reopened < 0) {
        // The compacted file is in place but cannot be reached: stop writing rather than append to
        // the replaced file, whose frames nobody would ever read.
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        setError(error, QStringLiteral("Could not reopen the compacted box file: ") + errnoText(e));
        return false;
    }
    ::close(fd_);
    fd_ = reopened;

    qint64 offset = 0;
    for (Entry* frame : frames) {
        frame->offset = offset;
        offset += frame->length;
    }
    writePos_ = offset;
    superseded_ = 0;
    retryCompactionAt_ = 0;
    return true;
}

bool Box::clear(QString* error) {
    if (fd_ < 0) {
        setError(error, QStringLiteral("The box is closed."));
        return false;
    }
    if (::ftruncate(fd_, 0) != 0) {
        setError(error, QStringLiteral("Could not clear the box file: ") + errnoText(errno));
        return false;
    }
    writePos_ = 0;
    needsCut_ = false;
    textKeys_.clear();
    intKeys_.clear();
    superseded_ = 0;
    retryCompactionAt_ = 0;
    return true;
}

bool Box::flush() { return fd_ >= 0 && ::fdatasync(fd_) == 0; }

void Box::close() {
    unregisterOpen();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (lockFd_ >= 0) {
        // Delete while still holding the lock, so nobody can take a lock on a file that is about to
        // vanish from under them.
        ::unlink(nativePath(lockPath_).constData());
        ::close(lockFd_);
        lockFd_ = -1;
    }
    textKeys_.clear();
    intKeys_.clear();
    superseded_ = 0;
    writePos_ = 0;
}
