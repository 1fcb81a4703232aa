#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class StorageRepository;

namespace qvtest {

// The real QuorviaPlayer in a child process on the tests' display, against the stand-in
// services at `standinBase`: its data folder is the build's with an environment file whose
// maker's API and TMDB are the stand-in, and its store lives in a scratch folder of its own.
//
//   RealProgram program(standin.base());
//   program.prepareStore([](StorageRepository& s) { s.saveCoreData("recent-playlist-id", "2"); });
//   program.start();
//   ASSERT_TRUE(program.waitForOutput("qv: catalogues", 30000));
class RealProgram {
public:
    explicit RealProgram(const QString& standinBase);
    ~RealProgram();

    // Writes into the program's store before it starts (the store is closed again after).
    bool prepareStore(const std::function<void(StorageRepository& core)>& write);
    // Reads the playlist `playlistId`'s data box after the program ended.
    QString readData(const QString& playlistId, const QString& key);

    bool start();
    // Everything the program wrote to standard output so far.
    QByteArray output();
    bool waitForOutput(const char* text, int timeoutMs);
    bool waitForExit(int timeoutMs);
    QProcess& process() { return process_; }

private:
    bool withStore(const std::function<void(StorageRepository& store)>& use, const QString& dataBox);

    QTemporaryDir scratch_;
    QString data_;
    QProcess process_;
    QByteArray out_;
};

}  // namespace qvtest
