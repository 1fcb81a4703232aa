/*
 * Tests StorageRepository's key-value boxes in the local data folder: a core box, and one data box
 * per playlist whose file name is derived from the playlist id. They cover persistence across
 * reopening, how lists are joined and escaped, which key each content kind reads, the switching,
 * closing and refusing of playlist boxes, behaviour with no open box, and the exit flush hook.
 * Every test gets a fresh temporary folder through globals().localDataPath. openedRepository opens
 * the core box first and then, unless the id is empty, a data box, waiting for each future in
 * turn.
 */
#include "repositories/storage_repository.h"

#include "platform/runtime/app_exit.h"
#include "shared/config/app_globals.h"
#include "support/message_capture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StorageRepositoryTest : public ::testing::Test {
protected:
    // SetUp points localDataPath at a new folder inside the temporary directory, so no test sees
    // another's boxes. TearDown resets the globals so that later tests do not inherit the path.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        resetGlobals();
        globals().localDataPath = dataFolder();
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
    }
    void TearDown() override { resetGlobals(); }

    QString dataFolder() const { return dir_.path() + QStringLiteral("/localData"); }
    QString file(const QString& name) const { return dataFolder() + "/" + name; }

    // An empty playlistId leaves only the core box open; the default id opens box "7". Failures
    // are reported with EXPECT so that the repository is still returned.
    std::unique_ptr<StorageRepository> openedRepository(const QString& playlistId = QStringLiteral("7")) {
        auto repo = std::make_unique<StorageRepository>();
        qvtest::await(repo->initCoreStorage());
        EXPECT_TRUE(repo->hasCoreBox());
        if (!playlistId.isEmpty()) {
            EXPECT_TRUE(qvtest::await(repo->initDataStroage(playlistId)));
        }
        return repo;
    }

    // QTemporaryDir removes the folder and its boxes when the fixture is destroyed.
    QTemporaryDir dir_;
};

// The .lock file exists only while a repository holds the box, and destroying the repository
// removes it. Values survive into the reopened box. For an absent key getCoreData returns the
// given default, or an empty QString when none is given.
TEST_F(StorageRepositoryTest, CoreBoxLivesInTheLocalDataFolderAndKeepsItsValues) {
    {
        auto repo = openedRepository(QString());
        EXPECT_TRUE(QFileInfo::exists(file("hive-quorvia-box.qvbox")));
        EXPECT_TRUE(QFileInfo::exists(file("hive-quorvia-box.lock")));
        repo->saveCoreData(QStringLiteral("recent-playlist-id"), QStringLiteral("12"));
        EXPECT_EQ(repo->getCoreData(QStringLiteral("recent-playlist-id")), QStringLiteral("12"));
        EXPECT_EQ(repo->getCoreData(QStringLiteral("content-update-period"), QStringLiteral("1")), QStringLiteral("1"));
        EXPECT_EQ(repo->getCoreData(QStringLiteral("device-key")), QString());
    }
    EXPECT_FALSE(QFileInfo::exists(file("hive-quorvia-box.lock")));
    auto repo = openedRepository(QString());
    EXPECT_EQ(repo->getCoreData(QStringLiteral("recent-playlist-id")), QStringLiteral("12"));
}

// An absent or empty value reads as one empty item through getListData but as no ids through
// getFavoriteContents. Otherwise the value is split on ",", keeping empty items, so "12-3,4-0.50,"
// gives three items, the last one empty.
TEST_F(StorageRepositoryTest, ListEncodings) {
    auto repo = openedRepository();
    struct Case {
        const char* stored;  // nullptr: key absent
        QStringList list;    // getListData
        QStringList ids;     // getFavoriteContents / getWatchedContents / getLockedCategories
    };
    const std::vector<Case> cases = {
        {nullptr, {""}, {}},
        {"", {""}, {}},
        {"7", {"7"}, {"7"}},
        {",7", {"", "7"}, {"", "7"}},  // first append to an empty list
        {"7,", {"7", ""}, {"7", ""}},  // first insertion at the front
        {"12-3,4-0.50,", {"12-3", "4-0.50", ""}, {"12-3", "4-0.50", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // Each case opens its own box, named "list" plus the case index, so values from earlier
        // cases are not carried over.
        ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("list%1").arg(&c - cases.data()))));
        if (c.stored) repo->saveStringData(QStringLiteral("favorite-movies"), QString::fromLatin1(c.stored));
        EXPECT_EQ(repo->getListData(QStringLiteral("favorite-movies")), c.list);
        EXPECT_EQ(repo->getFavoriteContents(ContentsType::movie), c.ids);
    }
    // saveListData joins with "," and keeps empty items.
    repo->saveListData(QStringLiteral("category-order-channel"), {"", "3", "1"});
    EXPECT_EQ(repo->getStringData(QStringLiteral("category-order-channel")), QStringLiteral(",3,1"));
    EXPECT_EQ(repo->getListData(QStringLiteral("category-order-channel")), (QStringList{"", "3", "1"}));
}

// Ids are not ours to choose: an M3U category id is its whole group title, and panels send
// series ids with commas. Lists written before escaping existed read as they always did.
TEST_F(StorageRepositoryTest, IdListsKeepIdsThatHoldCommasAndPercentSigns) {
    // Each case is written through saveListData or stored raw, under five keys. Writing escapes
    // "%" as %25 and "," as %2C. Reading decodes only well-formed escapes, in either case, and
    // leaves a lone "%" as it is. For example, the id "%2C" is stored as "%252C" and reads back as
    // "%2C", not ",".
    auto repo = openedRepository();
    struct Case {
        const char* name;
        QStringList written;  // nothing written when empty: `stored` is put as it stands
        const char* stored;
        QStringList read;     // getListData
    };
    const std::vector<Case> cases = {
        {"M3U category ids", {"Movies, Action", "Kids"}, "Movies%2C Action,Kids", {"Movies, Action", "Kids"}},
        {"series id with commas", {"", "12,5,", "7"}, ",12%2C5%2C,7", {"", "12,5,", "7"}},
        {"ids with per cent signs", {"100%", "%2C", "%"}, "100%25,%252C,%25", {"100%", "%2C", "%"}},
        {"resume entry of a series id with a comma", {"4,2:9-0.50", ""}, "4%2C2:9-0.50,", {"4,2:9-0.50", ""}},
        {"old store, plain ids", {}, "7,12,,3", {"7", "12", "", "3"}},
        {"old store, a per cent sign that starts no escape", {}, "50%off,%2x,9%", {"50%off", "%2x", "9%"}},
        {"lower-case escape", {}, "a%2cb", {"a,b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList keys = {"locked-movies", "category-order-series", "watched-series", "favorite-channels",
                                  "continue-watch-episods"};
        for (const QString& key : keys) {
            if (c.written.isEmpty()) repo->saveStringData(key, QString::fromUtf8(c.stored));
            else repo->saveListData(key, c.written);
            EXPECT_EQ(repo->getStringData(key), QString::fromUtf8(c.stored)) << key.toStdString();
            EXPECT_EQ(repo->getListData(key), c.read) << key.toStdString();
        }
        EXPECT_EQ(repo->getLockedCategories(ContentsType::movie), c.read);
        EXPECT_EQ(repo->getWatchedContents(ContentsType::series), c.read);
        EXPECT_EQ(repo->getFavoriteContents(ContentsType::channel), c.read);
    }
}

// Every key holds its own name plus "-id". Movie, episod, series and channel read
// "<family>-<kind>" keys, so watched channels read "watched-channels-id". Program, none and m3u
// get empty lists.
TEST_F(StorageRepositoryTest, EachKindReadsItsOwnKey) {
    auto repo = openedRepository();
    const QStringList keys = {"favorite-movies", "favorite-episods", "favorite-series", "favorite-channels",
                              "watched-movies",  "watched-episods",  "watched-series",  "watched-channels",
                              "locked-movies",   "locked-series",    "locked-channels"};
    for (const QString& key : keys) repo->saveStringData(key, key + QStringLiteral("-id"));

    const std::vector<ContentsType> kinds = {ContentsType::movie,   ContentsType::episod, ContentsType::series,
                                             ContentsType::channel, ContentsType::program, ContentsType::none,
                                             ContentsType::m3u};
    const std::vector<const char*> names = {"movies", "episods", "series", "channels", nullptr, nullptr, nullptr};
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(int(i));
        auto expected = [&](const char* family, bool mapped) {
            return mapped ? QStringList{QStringLiteral("%1-%2-id").arg(family, names[i])} : QStringList{};
        };
        const bool listKind = names[i] != nullptr;
        EXPECT_EQ(repo->getFavoriteContents(kinds[i]), expected("favorite", listKind));
        EXPECT_EQ(repo->getWatchedContents(kinds[i]), expected("watched", listKind));
        // Episodes have no hidden categories.
        EXPECT_EQ(repo->getLockedCategories(kinds[i]), expected("locked", listKind && kinds[i] != ContentsType::episod));
    }
}

// The core file is emptied to size 0, but the data box keeps its favorites. The box stays open,
// and a write made after clearing survives reopening while cleared keys stay gone.
TEST_F(StorageRepositoryTest, ClearCoreDataEmptiesTheCoreBoxOnly) {
    auto repo = openedRepository();
    repo->saveCoreData(QStringLiteral("visible-archive-icon"), QStringLiteral("0"));
    repo->saveCoreData(QStringLiteral("lock-code"), QStringLiteral("4321"));
    repo->saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("5"));
    qvtest::await(repo->clearCoreData());

    EXPECT_EQ(repo->getCoreData(QStringLiteral("visible-archive-icon"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(repo->getCoreData(QStringLiteral("lock-code")), QString());
    EXPECT_EQ(QFileInfo(file("hive-quorvia-box.qvbox")).size(), 0);
    EXPECT_EQ(repo->getFavoriteContents(ContentsType::movie), QStringList{"5"});
    // Still open and usable.
    EXPECT_TRUE(repo->hasCoreBox());
    repo->saveCoreData(QStringLiteral("language-code"), QStringLiteral("de"));
    repo.reset();
    repo = openedRepository();
    EXPECT_EQ(repo->getCoreData(QStringLiteral("language-code")), QStringLiteral("de"));
    EXPECT_EQ(repo->getCoreData(QStringLiteral("lock-code")), QString());
}

// Switching playlists leaves the old box open, as both lock files show, and switching back reuses
// it with its values intact. Favorites and the refresh date belong to each playlist separately.
TEST_F(StorageRepositoryTest, SelectingAnotherPlaylistSwitchesDataBoxesAndKeepsTheOldOneOpen) {
    auto repo = openedRepository(QStringLiteral("7"));
    EXPECT_EQ(repo->dataBoxName(), QStringLiteral("yzo-7"));
    repo->saveStringData(QStringLiteral("favorite-channels"), QStringLiteral("101"));
    repo->saveStringData(QStringLiteral("saved-content-update-date"), QStringLiteral("2024-06-01 10"));

    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("12"))));
    EXPECT_EQ(repo->dataBoxName(), QStringLiteral("yzo-12"));
    EXPECT_EQ(repo->getFavoriteContents(ContentsType::channel), QStringList{});
    // One playlist's refresh date says nothing about another's cache.
    EXPECT_EQ(repo->getStringData(QStringLiteral("saved-content-update-date")), QString());
    repo->saveStringData(QStringLiteral("saved-content-update-date"), QStringLiteral("2024-06-02 08"));
    EXPECT_TRUE(QFileInfo::exists(file("yzo-7.lock")));
    EXPECT_TRUE(QFileInfo::exists(file("yzo-12.lock")));

    // Back to 7: the same, still open box.
    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("7"))));
    EXPECT_EQ(repo->getFavoriteContents(ContentsType::channel), QStringList{"101"});
    EXPECT_EQ(repo->getStringData(QStringLiteral("saved-content-update-date")), QStringLiteral("2024-06-01 10"));
    // setBoxName maps a playlist id to its box's base file name without needing an open
    // repository.
    EXPECT_EQ(StorageRepository::setBoxName(QStringLiteral("12")), QStringLiteral("yzo-12"));
}

// For each refused id, initDataStroage returns false, no data box stays open, and a write is
// dropped with a "not saved" message instead of landing in box "7". No file appears anywhere, and
// box "7" still holds "1". The accepted "Ab_9-x" gets a lower-cased file name.
TEST_F(StorageRepositoryTest, PlaylistIdsThatAreNotPlainNamesAreRefused) {
    auto repo = openedRepository(QStringLiteral("7"));
    repo->saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("1"));
    // This snapshot of the temporary directory's top level shows that ids such as "../x" create
    // nothing outside the data folder.
    const QStringList entriesBefore = QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("a/b"),
                              QStringLiteral("a\\b"), QStringLiteral("x y"), QStringLiteral("7\n"),
                              QString::fromUtf8("\xc3\xbc"), QStringLiteral("/etc/x")}) {
        SCOPED_TRACE(id.toStdString());
        qvtest::MessageCapture messages;
        EXPECT_FALSE(qvtest::await(repo->initDataStroage(id)));
        EXPECT_FALSE(repo->hasDataBox());
        // The last playlist's box does not receive the refused playlist's data.
        repo->saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("2"));
        EXPECT_TRUE(messages.contains(QStringLiteral("not saved")));
        EXPECT_EQ(repo->getFavoriteContents(ContentsType::movie), QStringList{});
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
    EXPECT_EQ(QDir(dataFolder()).entryList({"*.qvbox"}), (QStringList{"hive-quorvia-box.qvbox", "yzo-7.qvbox"}));

    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("7"))));
    EXPECT_EQ(repo->getFavoriteContents(ContentsType::movie), QStringList{"1"});
    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("Ab_9-x"))));
    EXPECT_TRUE(QFileInfo::exists(file("yzo-ab_9-x.qvbox")));
}

// With no box opened, reads return their defaults, writes are dropped, and clearCoreData opens
// nothing. At least three messages name the key but never the value, and no file is created.
TEST_F(StorageRepositoryTest, WithoutOpenBoxesReadsGiveDefaultsAndWritesAreRefusedQuietly) {
    StorageRepository repo;  // initCoreStorage never ran
    qvtest::MessageCapture messages;
    repo.saveCoreData(QStringLiteral("lock-code"), QStringLiteral("9876"));
    repo.saveStringData(QStringLiteral("favorite-movies"), QStringLiteral("secret-list"));
    repo.saveListData(QStringLiteral("category-order-movie"), {"a"});
    EXPECT_EQ(repo.getCoreData(QStringLiteral("lock-code"), QStringLiteral("0000")), QStringLiteral("0000"));
    EXPECT_EQ(repo.getStringData(QStringLiteral("favorite-movies")), QString());
    EXPECT_EQ(repo.getListData(QStringLiteral("category-order-movie")), QStringList{""});
    EXPECT_EQ(repo.getWatchedContents(ContentsType::movie), QStringList{});
    EXPECT_EQ(repo.getStringDataUtf8(QStringLiteral("saved-movies")), QByteArray());
    qvtest::await(repo.clearCoreData());
    EXPECT_FALSE(repo.hasCoreBox());
    EXPECT_FALSE(repo.hasDataBox());
    ASSERT_GE(messages.messages.size(), 3);
    // Reported by key, never by value.
    EXPECT_TRUE(messages.contains(QStringLiteral("lock-code")));
    EXPECT_FALSE(messages.contains(QStringLiteral("9876")));
    EXPECT_FALSE(messages.contains(QStringLiteral("secret-list")));
    EXPECT_TRUE(QDir(dataFolder()).isEmpty());
}

// Closing a box that is not current releases its lock but keeps its file and the current box.
// Closing the current box leaves no data box, so reads return empty. An invalid id changes
// nothing, and reopening "7" reads back its data.
TEST_F(StorageRepositoryTest, ClosingAPlaylistsDataBoxKeepsItsFile) {
    auto repo = openedRepository(QStringLiteral("7"));
    repo->saveStringData(QStringLiteral("watched-movies"), QStringLiteral("3"));
    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("12"))));
    repo->closeDataBox(QStringLiteral("7"));  // not the current one
    EXPECT_EQ(repo->dataBoxName(), QStringLiteral("yzo-12"));
    EXPECT_FALSE(QFileInfo::exists(file("yzo-7.lock")));
    EXPECT_TRUE(QFileInfo::exists(file("yzo-7.qvbox")));

    repo->closeDataBox(QStringLiteral("12"));  // the current one
    EXPECT_FALSE(repo->hasDataBox());
    EXPECT_EQ(repo->getStringData(QStringLiteral("watched-movies")), QString());
    repo->closeDataBox(QStringLiteral("../x"));  // harmless

    ASSERT_TRUE(qvtest::await(repo->initDataStroage(QStringLiteral("7"))));
    EXPECT_EQ(repo->getWatchedContents(ContentsType::movie), QStringList{"3"});
}

TEST_F(StorageRepositoryTest, BigValuesRoundTripAsTextAndAsBytes) {
    auto repo = openedRepository();
    QByteArray json = "[";
    // Twenty thousand objects, each carrying a two-byte UTF-8 character, make a value large enough
    // to test the size limits. Text and byte access must give the same data, even after reopening.
    for (int i = 0; i < 20000; ++i) json += "{\"stream_id\":" + QByteArray::number(i) + ",\"name\":\"Caf\xc3\xa9 " + QByteArray::number(i) + "\"},";
    // This replaces the trailing comma with the array's closing bracket.
    json.back() = ']';
    repo->saveStringDataUtf8(QStringLiteral("saved-movies"), json);
    repo->saveStringData(QStringLiteral("saved-series"), QString::fromUtf8(json));
    EXPECT_EQ(repo->getStringDataUtf8(QStringLiteral("saved-movies")), json);
    repo.reset();
    repo = openedRepository();
    EXPECT_EQ(repo->getStringData(QStringLiteral("saved-movies")), QString::fromUtf8(json));
    EXPECT_EQ(repo->getStringDataUtf8(QStringLiteral("saved-series")), json);
}

// The first flush writes the open repository's data. The second runs after that repository is
// destroyed and must not reach it. The value written before survives reopening.
TEST_F(StorageRepositoryTest, ExitFlushSurvivesRepositoriesComingAndGoing) {
    auto repo = openedRepository();
    repo->saveStringData(QStringLiteral("continue-watch-movies"), QStringLiteral("5-0.42"));
    AppExit::flushAll();
    repo.reset();
    // The hook outlives the repository: it must not touch what is gone.
    AppExit::flushAll();
    repo = openedRepository();
    EXPECT_EQ(repo->getStringData(QStringLiteral("continue-watch-movies")), QStringLiteral("5-0.42"));
}

}  // namespace
