#include "repositories/app_updater.h"

#include "maker_standin.h"
#include "platform/runtime/app_exit.h"
#include "platform/runtime/installer_check.h"
#include "platform/runtime/installer_runner.h"
#include "shared/config/app_constants.h"
#include "shared/config/app_env.h"
#include "shared/config/app_globals.h"
#include "support/loopback_server_thread.h"
#include "support/scoped_env_var.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

namespace {

// Every side effect of one updateApp call, appended in the order it happens. The callbacks hold it
// by reference, so it must outlive the updater that writes to it.
struct Record {
    QStringList toasts;
    QList<int> paddings;
    int progressShown = 0;
    int progressClosed = 0;
    QStringList checked;      // paths given to the check
    QList<QByteArray> seen;   // the file's first bytes at the check
    QStringList ran;
    QList<int> exits;
    QList<QUrl> opened;
};

// Answers authenticity checks from a queue, one answer per call and in order; once the queue is
// empty every further check fails. It also records the first two bytes of the file, which shows
// whether the download was on disk when it was checked.
class ScriptedCheck : public InstallerCheck {
public:
    ScriptedCheck(Record& record, std::deque<bool> answers) : record_(record), answers_(std::move(answers)) {}
    bool isAuthentic(const QString& path) override {
        record_.checked.append(path);
        QFile file(path);
        // A file that cannot be opened records an empty array, and the later "MZ" expectation then
        // fails.
        record_.seen.append(file.open(QIODevice::ReadOnly) ? file.read(2) : QByteArray());
        if (answers_.empty()) return false;
        const bool answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

private:
    Record& record_;
    std::deque<bool> answers_;
};

// Pops one exit code per run. An empty queue and a nullopt entry both give nullopt, which the
// cases use for an installer that could not be started.
class ScriptedRunner : public InstallerRunner {
public:
    ScriptedRunner(Record& record, std::deque<std::optional<int>> codes) : record_(record), codes_(std::move(codes)) {}
    QCoro::Task<std::optional<int>> run(QString path) override {
        record_.ran.append(path);
        std::optional<int> code;
        if (!codes_.empty()) {
            code = codes_.front();
            codes_.pop_front();
        }
        co_return code;
    }

private:
    Record& record_;
    std::deque<std::optional<int>> codes_;
};

// The toasts are compared verbatim, so these texts must match the updater's own strings character
// for character.
const QString kRestart = QStringLiteral("Please restart the application to update");
const QString kFailed = QStringLiteral("Faild to update the version");

class AppUpdaterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standin = new MakerStandin; }
    static void TearDownTestSuite() {
        delete standin;
        standin = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(standin->started());
        // The installer goes to the temporary folder: give every run its own, so parallel
        // test processes never share (or delete) each other's download.
        ASSERT_TRUE(tempDir.isValid());
        // Setting TMPDIR points QDir::tempPath at this test's own folder, and the optional lets
        // TearDown restore the variable explicitly.
        tmpDir.emplace("TMPDIR", tempDir.path().toLocal8Bit());
        resetGlobals();
        globals().appVersion = QStringLiteral("1.0.0");
        globals().latestVersion = QStringLiteral("1.2.0");
        AppStrings::APP_EXE_FILE_URLS.clear();
        // Taken after the globals are reset, so TearDown can put back any environment values a
        // test replaced.
        savedEnv = appEnv().values();
    }
    void TearDown() override {
        resetGlobals();
        AppStrings::APP_EXE_FILE_URLS.clear();
        appEnv().setValues(savedEnv);
        // Removes the installer named after the latestVersion that SetUp sets, in case a case left
        // one behind.
        QFile::remove(AppUpdater::installerPath(QStringLiteral("1.2.0")));
        tmpDir.reset();
    }

    QTemporaryDir tempDir;
    std::optional<qvtest::ScopedEnvVar> tmpDir;

    // checks and codes script the installer check and the installer run, in order. The progress
    // callback counts shows and returns a closer that counts closes, so a matched pair proves the
    // dialog was closed on every path.
    std::unique_ptr<AppUpdater> updater(Record& record, std::deque<bool> checks, std::deque<std::optional<int>> codes) {
        auto made = std::make_unique<AppUpdater>();
        made->setFeedback({
            [&record](QObject*, const QString& text, int padding) {
                record.toasts.append(text);
                record.paddings.append(padding);
            },
            [] { return QStringLiteral("You have the latest version"); },
            [&record](QObject*) {
                ++record.progressShown;
                return std::function<void()>([&record] { ++record.progressClosed; });
            },
        });
        made->setInstallerCheck(std::make_unique<ScriptedCheck>(record, std::move(checks)));
        made->setInstallerRunner(std::make_unique<ScriptedRunner>(record, std::move(codes)));
        made->setExit([&record](int code) { record.exits.append(code); });
        made->setUrlOpener([&record](const QUrl& url) { record.opened.append(url); });
        return made;
    }

    QString download(const QString& name, int status) const {
        return standin->base() + QStringLiteral("/downloads/%1?status=%2").arg(name).arg(status);
    }
    // Element 1 of each hit holds the request path, and mid(11) strips the 11 characters of
    // "/downloads/". Hits accumulate, so callers compare counts taken before and after.
    QStringList downloadsRequested() {
        QStringList names;
        for (const QJsonValue& hit : standin->hits()) {
            const QString path = hit[1].toString();
            if (path.startsWith(QStringLiteral("/downloads/"))) names.append(path.mid(11));
        }
        return names;
    }

    static inline MakerStandin* standin = nullptr;
    QHash<QString, QString> savedEnv;
};

// The statuses list one address each, tried in order. The cases show the rules: a 2xx other than
// 200 moves on, any other status ends the update, a failed check or a nonzero exit code moves on,
// and an installer that cannot start ends it. For example, {200, 200} with checks {false, true}
// makes two checks and one run.
TEST_F(AppUpdaterTest, DownloadStatusCheckAndExitCodeDecideTheOutcome) {
    const struct {
        const char* name;
        QList<int> statuses;  // one download address per status
        std::deque<bool> checks;
        std::deque<std::optional<int>> codes;
        bool installed;
        int checksMade, runs;
        int requested;  // addresses asked for
    } cases[] = {
        {"200, authentic, exit 0", {200}, {true}, {0}, true, 1, 1, 1},
        {"another 2xx moves on", {204, 200}, {true}, {0}, true, 1, 1, 2},
        {"an error status ends at once", {404, 200}, {true}, {0}, false, 0, 0, 1},
        {"a failed check moves on", {200, 200}, {false, true}, {0}, true, 2, 1, 2},
        {"a failed check everywhere", {200, 200}, {false, false}, {}, false, 2, 0, 2},
        {"another exit code moves on", {200, 200}, {true, true}, {3, 0}, true, 2, 2, 2},
        {"an installer that cannot start ends it", {200, 200}, {true, true}, {std::nullopt, 0}, false, 1, 1, 1},
        {"only other 2xx answers", {204, 201}, {}, {}, false, 0, 0, 2},
    };
    for (const auto& c : cases) {
        // The hit log is cleared between cases, and the count taken in before still guards against
        // hits that remain.
        standin->post(QStringLiteral("/_control/clear"), "{}");
        const int before = downloadsRequested().size();
        AppStrings::APP_EXE_FILE_URLS.clear();
        for (int i = 0; i < c.statuses.size(); ++i)
            AppStrings::APP_EXE_FILE_URLS.append(download(QStringLiteral("setup-%1.exe").arg(i), c.statuses[i]));
        Record record;
        auto made = updater(record, c.checks, c.codes);
        qvtest::await(made->updateApp(nullptr));

        EXPECT_EQ(record.toasts, QStringList{c.installed ? kRestart : kFailed}) << c.name;
        EXPECT_EQ(record.exits, c.installed ? QList<int>{0} : QList<int>{}) << c.name;
        EXPECT_EQ(record.progressShown, 1) << c.name;
        EXPECT_EQ(record.progressClosed, 1) << c.name;
        EXPECT_EQ(record.checked.size(), c.checksMade) << c.name;
        EXPECT_EQ(record.ran.size(), c.runs) << c.name;
        EXPECT_EQ(downloadsRequested().size() - before, c.requested) << c.name;
        for (const QByteArray& start : record.seen) EXPECT_EQ(start, "MZ") << c.name;
        // Every run targets the same installerPath for the latest version, directly in the
        // temporary folder.
        for (const QString& path : record.ran)
            EXPECT_EQ(path, QDir::tempPath() + QStringLiteral("/Quorvia Player v1.2.0.exe")) << c.name;
    }
}

// Nothing listens on port 1 of the loopback address, so the download fails before any check, and
// the progress dialog is still closed.
TEST_F(AppUpdaterTest, NoServerIsAFailure) {
    AppStrings::APP_EXE_FILE_URLS = {QStringLiteral("http://127.0.0.1:1/setup.exe")};
    Record record;
    qvtest::await(updater(record, {true}, {0})->updateApp(nullptr));
    EXPECT_EQ(record.toasts, QStringList{kFailed});
    EXPECT_TRUE(record.checked.isEmpty());
    EXPECT_EQ(record.progressClosed, 1);
}

// Three early exits, none of which may request any address. The latest version already installed
// gives the up-to-date toast with padding 50 and no progress. A store build opens the store page
// built from QV_STORE_PRODUCT_ID instead of toasting. An empty latest version does nothing at all.
TEST_F(AppUpdaterTest, LatestVersionStoreBuildAndNoInstallerNeedNoDownload) {
    AppStrings::APP_EXE_FILE_URLS = {download(QStringLiteral("never.exe"), 200)};
    const int before = downloadsRequested().size();
    {
        Record record;
        globals().latestVersion = globals().appVersion;
        qvtest::await(updater(record, {true}, {0})->updateApp(nullptr));
        EXPECT_EQ(record.toasts, QStringList{"You have the latest version"});
        EXPECT_EQ(record.paddings, QList<int>{50});
        EXPECT_EQ(record.progressShown, 0);
        globals().latestVersion = QStringLiteral("1.2.0");
    }
    {
        Record record;
        globals().isStoreBuild = true;
        appEnv().setValues({{QStringLiteral("QV_STORE_PRODUCT_ID"), QStringLiteral("9NQVPLAYER01")}});
        qvtest::await(updater(record, {true}, {0})->updateApp(nullptr));
        EXPECT_EQ(record.opened, QList<QUrl>{QUrl(QStringLiteral("ms-windows-store://pdp/?productid=9NQVPLAYER01"))});
        EXPECT_TRUE(record.toasts.isEmpty());
        globals().isStoreBuild = false;
    }
    // This runs once with an empty address list and once with a list whose first entry is empty.
    for (const QStringList& urls : {QStringList{}, QStringList{QString(), download(QStringLiteral("never.exe"), 200)}}) {
        // No "windows" object in the last reply: no version and no installer, nothing happens.
        Record record;
        globals().latestVersion.clear();
        AppStrings::APP_EXE_FILE_URLS = urls;
        qvtest::await(updater(record, {true}, {0})->updateApp(nullptr));
        EXPECT_TRUE(record.toasts.isEmpty());
        EXPECT_EQ(record.progressShown, 0);
    }
    EXPECT_EQ(downloadsRequested().size(), before);
}

// A version goes into the file name only when it is plain. Versions with path separators, parent
// references, spaces, a newline or no text fall back to one fixed name, so the file always lands
// directly in the temporary folder.
TEST_F(AppUpdaterTest, OnlyAPlainVersionNamesTheInstallerFile) {
    const QString fixed = QDir::tempPath() + QStringLiteral("/Quorvia Player update.exe");
    const struct {
        QString version;
        QString path;
    } cases[] = {
        {"1.2.3", QDir::tempPath() + "/Quorvia Player v1.2.3.exe"},
        {"2.0-beta1", QDir::tempPath() + "/Quorvia Player v2.0-beta1.exe"},
        {"../../evil", fixed},
        {"1.0/../../x", fixed},
        {"1.0\\..\\x", fixed},
        {"1 0", fixed},
        {"", fixed},
        {QStringLiteral("1.0\n"), fixed},
    };
    for (const auto& c : cases) EXPECT_EQ(AppUpdater::installerPath(c.version), c.path) << c.version.toStdString();
}

// The limits are read from the environment values on each call: QV_UPDATE_MAX_MB in megabytes and
// QV_UPDATE_DEADLINE_S in seconds, with surrounding spaces accepted. Unparsable or negative values
// keep 1024 MB and 30 minutes. A huge size is capped, so 99999999999999 MB gives 64 * 1024 MB.
TEST_F(AppUpdaterTest, DownloadBoundsComeFromTheSettings) {
    using namespace std::chrono_literals;
    constexpr qint64 MB = 1024 * 1024;
    const struct {
        const char* name;
        QHash<QString, QString> env;
        qint64 bytes;
        std::chrono::milliseconds deadline;
    } cases[] = {
        {"defaults", {}, 1024 * MB, 30min},
        {"settings", {{"QV_UPDATE_MAX_MB", "300"}, {"QV_UPDATE_DEADLINE_S", " 600 "}}, 300 * MB, 600s},
        {"junk keeps the defaults", {{"QV_UPDATE_MAX_MB", "lots"}, {"QV_UPDATE_DEADLINE_S", "-5"}}, 1024 * MB, 30min},
        {"no more than 64 GB", {{"QV_UPDATE_MAX_MB", "99999999999999"}}, 64 * 1024 * MB, 30min},
    };
    for (const auto& c : cases) {
        appEnv().setValues(c.env);
        const HttpLimits limits = AppUpdater::downloadLimits();
        EXPECT_EQ(limits.maxBodyBytes, c.bytes) << c.name;
        EXPECT_EQ(limits.deadline, c.deadline) << c.name;
    }
}

// Servers that never end the installer: the update fails at the first bound it passes and
// leaves no file in the temporary folder.
TEST_F(AppUpdaterTest, AnEndlessOrDrippingInstallerFailsAtItsBoundAndLeavesNoFile) {
    using Reply = LoopbackServer::Reply;
    // A fixed-length body and a chunked body of 64 KiB blocks that never end, and a slow drip of a
    // body that starts with MZ.
    LoopbackServerThread server([](LoopbackServer& s) {
        s.route("GET", "/endless.exe", Reply::endlessBody(false, QByteArray(64 * 1024, 'M')));
        s.route("GET", "/endless-chunked.exe", Reply::endlessBody(true, QByteArray(64 * 1024, 'M')));
        s.route("GET", "/drip.exe", Reply::drip("MZ" + QByteArray(1022, 'x'), 256, 20, true));
    });
    const struct {
        const char* path;
        QHash<QString, QString> env;
    } cases[] = {
        {"/endless.exe", {{"QV_UPDATE_MAX_MB", "2"}}},
        {"/endless-chunked.exe", {{"QV_UPDATE_MAX_MB", "2"}}},
        {"/drip.exe", {{"QV_UPDATE_DEADLINE_S", "1"}}},
    };
    for (const auto& c : cases) {
        appEnv().setValues(c.env);
        AppStrings::APP_EXE_FILE_URLS = {server.url(c.path).toString(), download(QStringLiteral("setup.exe"), 200)};
        Record record;
        // The 30 s await turns a bound that failed to trip into a timeout failure instead of a
        // hang.
        qvtest::await(updater(record, {true}, {0})->updateApp(nullptr), 30000);
        EXPECT_EQ(record.toasts, QStringList{kFailed}) << c.path;
        EXPECT_TRUE(record.checked.isEmpty()) << c.path;  // the next address is not tried
        EXPECT_EQ(record.progressClosed, 1) << c.path;
        // No partial file remains at the installer path.
        EXPECT_FALSE(QFileInfo::exists(AppUpdater::installerPath(QStringLiteral("1.2.0")))) << c.path;
    }
}

// AppExit::flushAll must delete the partial installer while the download is still running. When
// the server later goes away, the download fails with the failed toast and does not recreate the
// file.
TEST_F(AppUpdaterTest, ExitingDuringTheDownloadRemovesThePartialFile) {
    using Reply = LoopbackServer::Reply;
    // Chunked, so that the server going away cuts the body short.
    Reply drip = Reply::drip("MZ" + QByteArray(1022, 'x'), 256, 20, true);
    drip.chunked = true;
    auto server = std::make_unique<LoopbackServerThread>([drip](LoopbackServer& s) { s.route("GET", "/drip.exe", drip); });
    AppStrings::APP_EXE_FILE_URLS = {server->url("/drip.exe").toString()};
    const QString path = AppUpdater::installerPath(QStringLiteral("1.2.0"));
    Record record;
    auto made = updater(record, {true}, {0});
    bool done = false;
    // The coroutine runs on its own and sets done when it finishes, which lets the test act while
    // the download is midway.
    auto run = [](AppUpdater& u, bool& finished) -> QCoro::Task<> {
        co_await u.updateApp(nullptr);
        finished = true;
    }(*made, done);
    // Waits until bytes have been written, so the file exists before the exit flush removes it.
    ASSERT_TRUE(qvtest::waitUntil([&] { return QFileInfo(path).size() > 0; }));

    AppExit::flushAll();  // what every way out of the program runs first
    EXPECT_FALSE(QFileInfo::exists(path));

    server.reset();  // the download then ends as a failed one
    ASSERT_TRUE(qvtest::waitUntil([&] { return done; }, 15000));
    EXPECT_EQ(record.toasts, QStringList{kFailed});
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Here there is no installer to start: the update reports failure and starts nothing.
TEST_F(AppUpdaterTest, WithoutAnInstallerFacilityNothingIsStarted) {
    AppStrings::APP_EXE_FILE_URLS = {download(QStringLiteral("setup.exe"), 200)};
    Record record;
    // A plain updater with neither an installer check nor a runner set. Its feedback gives only
    // the toast callback and leaves the up-to-date text and the progress callback empty.
    AppUpdater plain;
    plain.setFeedback({[&record](QObject*, const QString& text, int) { record.toasts.append(text); }, {}, {}});
    plain.setExit([&record](int code) { record.exits.append(code); });
    qvtest::await(plain.updateApp(nullptr));
    EXPECT_EQ(record.toasts, QStringList{kFailed});
    // A failed update must not exit the program.
    EXPECT_TRUE(record.exits.isEmpty());
}

}  // namespace
