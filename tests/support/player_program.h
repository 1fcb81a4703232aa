#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class StorageRepository;

namespace qvtest {

// The real QuorviaPlayer of the build, run against the stand-in services at `standinBase`:
// its own data folder (the build's assets, with an environment file whose maker's API and
// TMDB are the stand-in) and its own store and caches in a temporary folder, so each test starts from
// an empty store. The program reports reaching the home screen and its catalogues on
// standard output (QV_REPORT_HOME=1).
class PlayerProgram {
public:
    explicit PlayerProgram(const QString& standinBase);
    ~PlayerProgram();
    PlayerProgram(const PlayerProgram&) = delete;
    PlayerProgram& operator=(const PlayerProgram&) = delete;

    // The program's store before it starts: the playlist it selects first (the stand-in's
    // demo device has 0 the M3U demo, 1 a generated list, 2 the panel account).
    bool selectPlaylistAtStart(const QString& playlistId);
    // A text of playlist `playlistId`'s data box, once the program has ended.
    QString dataText(const QString& playlistId, const QString& key);

    bool start(const QStringList& extraEnvironment = {});
    QProcess& process() { return process_; }
    // Whether the program wrote `line` on standard output so far.
    bool said(const char* line);
    QByteArray output() const { return out_; }
    QString program() const { return program_; }

private:
    void withStore(const std::function<void(StorageRepository& storage)>& use, const QString& dataBox = QString());

    QTemporaryDir scratch_;
    QString program_;
    QString data_;
    QProcess process_;
    QByteArray out_;
};

// Pictures of the whole display for a look by eye, in <build>/tests/<folder>/ (or in `folder`
// itself when it is absolute).
QString shotsFolder(const QString& folder);
QImage screenshot(const QString& folder, const QString& name);

}  // namespace qvtest
