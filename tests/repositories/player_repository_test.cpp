/*
 * Checks PlayerRepository against a fresh UI harness and a storage data box named "7" for each
 * test. The checks cover stream and catch-up address building, the comma-separated list texts it
 * writes to storage, subtitle and picture-in-picture settings read back from stored text, volume
 * and seek clamping on a fake player, and the track chooser page it pushes on the navigator. SetUp
 * builds the harness, opens the box and only then builds the repository. TearDown drops them in
 * reverse before resetting globals, so no test sees another's credentials or offsets.
 */
#include "repositories/player_repository.h"

#include "models/program_model.h"
#include "platform/media/fake_media_player.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/toast_overlay.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/check_item.h"
#include "shared/widgets/styled_label.h"
#include "support/scoped_time_zone.h"
#include "support/test_support.h"
#include "support/ui_harness.h"
#include "views/widgets/set_subtitle_widget.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

using namespace std::chrono_literals;

namespace {

class PlayerRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = std::make_unique<qvtest::UiHarness>();
        // The list operations need an open data box; the refusal test closes this one to reach the
        // other branch.
        ASSERT_TRUE(qvtest::await(storage().initDataStroage(QStringLiteral("7"))));
        repo = std::make_unique<PlayerRepository>();
    }
    void TearDown() override {
        repo.reset();
        ui.reset();
        resetGlobals();
    }
    static StorageRepository& storage() { return getIt().get<StorageRepository>(); }
    // Reads the raw stored text of a key, so the tests see the list format exactly, with
    // separators and empty items.
    static QString stored(const char* key) { return storage().getStringData(QString::fromLatin1(key)); }

    std::unique_ptr<qvtest::UiHarness> ui;
    std::unique_ptr<PlayerRepository> repo;
};

// Sets only the two timestamp texts, the only programme fields these tests give to
// getProgramPlayUrl.
ProgramModel program(const QString& start, const QString& stop) {
    ProgramModel p;
    p.startTimestamp = start;
    p.stopTimestamp = stop;
    return p;
}

// The fields go in the order id, title, language. The title is read as UTF-8 so names like
// Français keep their letters; id and language are read as Latin-1.
MediaTrack track(const char* id, const char* title = "", const char* language = "") {
    return {QString::fromLatin1(id), QString::fromUtf8(title), QString::fromLatin1(language)};
}

}  // namespace

TEST_F(PlayerRepositoryTest, StreamAddresses) {
    globals().serverBaseUrl = QStringLiteral("http://panel.example:8080");
    // The live cases show the extension argument ignored for live streams, which end in .ts
    // whether m3u8 or ts is given. The last case percent-encodes the space as %20 and @ / # ? & %
    // in user and password.
    const struct {
        const char *user, *password, *kind, *id, *extension, *expected;
    } cases[] = {
        {"user", "pass", "live", "8", "m3u8", "http://panel.example:8080/live/user/pass/8.ts"},
        {"user", "pass", "movie", "1203", "mkv", "http://panel.example:8080/movie/user/pass/1203.mkv"},
        {"user", "pass", "series", "77", "mp4", "http://panel.example:8080/series/user/pass/77.mp4"},
        {"a b@c", "p/w#1?&%", "live", "8", "ts", "http://panel.example:8080/live/a%20b%40c/p%2Fw%231%3F%26%25/8.ts"},
    };
    // Each case checks the exact address, then parses it back to prove the credentials survive
    // encoding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        globals().serverUsername = QString::fromUtf8(c.user);
        globals().serverPassword = QString::fromUtf8(c.password);
        const QString url = repo->getPlayUrl(QString::fromLatin1(c.kind), QString::fromLatin1(c.id), QString::fromLatin1(c.extension));
        EXPECT_EQ(url, c.expected);
        // The credentials come back whole from the path.
        const QStringList segments = QUrl(url).path(QUrl::FullyEncoded).split(u'/');
        ASSERT_EQ(segments.size(), 5);
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[2].toLatin1()), c.user);
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[3].toLatin1()), c.password);
    }
}

TEST_F(PlayerRepositoryTest, CatchUpAddressesGiveThePanelsStartAndWholeMinutes) {
    // The start is written in local time, so the zone is pinned to make the expected 20-00 hold on
    // any machine.
    qvtest::ScopedTimeZone berlin("Europe/Berlin");
    globals().serverBaseUrl = QStringLiteral("http://panel.example");
    globals().serverUsername = QStringLiteral("user");
    globals().serverPassword = QStringLiteral("pass");
    // 2024-05-17 20:00 in Berlin is 18:00 UTC, 1715968800.
    const struct {
        // The address's start is the given start minus serverTimeOffset: 1715972400 - 3600 and
        // 1715967000 + 1800 both give 1715968800 again. Duration is stop minus start in whole
        // minutes, rounded down: 5400 s gives 90, 59 s gives 0, and the decimal texts give 119.9 s
        // and so 1.
        int offset;
        const char *start, *stop, *expectedTail;
    } cases[] = {
        {0, "1715968800", "1715974200", "&stream=42&start=2024-05-17:20-00&duration=90"},
        // The guide moved the start by the panel's lead; the address gives the panel's 20:00.
        {3600, "1715972400", "1715977800", "&stream=42&start=2024-05-17:20-00&duration=90"},
        {-1800, "1715967000", "1715972400", "&stream=42&start=2024-05-17:20-00&duration=90"},
        {0, "1715968800", "1715968859", "&stream=42&start=2024-05-17:20-00&duration=0"},
        {0, "1715968800.0", "1715968919.9", "&stream=42&start=2024-05-17:20-00&duration=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        globals().serverTimeOffset = c.offset;
        EXPECT_EQ(repo->getProgramPlayUrl(QStringLiteral("42"), program(QString::fromLatin1(c.start), QString::fromLatin1(c.stop))),
                  QStringLiteral("http://panel.example/streaming/timeshift.php?username=user&password=pass") +
                      QString::fromLatin1(c.expectedTail));
    }

    // The offset goes back to 0, and credentials full of query delimiters are used. Parsing the
    // address must give them back whole, keep stream and duration intact, and let # start no
    // fragment.
    globals().serverTimeOffset = 0;
    globals().serverUsername = QStringLiteral("u&x y");
    globals().serverPassword = QStringLiteral("p#w=1+%");
    const QUrl url(repo->getProgramPlayUrl(QStringLiteral("42"), program("1715968800", "1715974200")));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded), "u&x y");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), "p#w=1+%");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("stream")), "42");
    EXPECT_EQ(query.queryItemValue(QStringLiteral("duration")), "90");
    EXPECT_TRUE(url.fragment().isEmpty());
}

TEST_F(PlayerRepositoryTest, ListTextsAfterEachOperation) {
    // watched puts a new id first. A repeated movie keeps its place, while a repeated channel
    // moves to the front and appears only once.
    enum Op { watched, liked, save, remove };
    // liked toggles: a new id is appended after a leading empty item, and an id already there is
    // removed. save puts "id-progress" first with the progress rounded to two decimals (0.456
    // gives 0.46) and drops that id's earlier entry. A series is saved in the movies list, and
    // episodes in their own list.
    const struct {
        Op op;
        ContentsType kind;
        const char* id;
        double progress;
        const char* key;
        const char* text;
    } steps[] = {
        // A list written for the first time keeps the empty item of the empty text.
        {watched, ContentsType::movie, "7", 0, "watched-movies", "7,"},
        {watched, ContentsType::movie, "9", 0, "watched-movies", "9,7,"},
        {watched, ContentsType::movie, "7", 0, "watched-movies", "9,7,"},  // re-watching keeps its place
        {watched, ContentsType::episod, "77-1203", 0, "watched-episods", "77-1203,"},
        {watched, ContentsType::series, "77", 0, "watched-series", "77,"},
        {watched, ContentsType::channel, "5", 0, "watched-channels", "5,"},
        {watched, ContentsType::channel, "6", 0, "watched-channels", "6,5,"},
        {watched, ContentsType::channel, "5", 0, "watched-channels", "5,6,"},  // a channel again: first, once
        {liked, ContentsType::channel, "7", 0, "favorite-channels", ",7"},
        {liked, ContentsType::channel, "8", 0, "favorite-channels", ",7,8"},
        {liked, ContentsType::channel, "5", 0, "favorite-channels", ",7,8,5"},
        {liked, ContentsType::channel, "5", 0, "favorite-channels", ",7,8"},  // twice: as it was
        {liked, ContentsType::channel, "7", 0, "favorite-channels", ",8"},
        {liked, ContentsType::episod, "77-1203", 0, "favorite-episods", ",77-1203"},
        {liked, ContentsType::movie, "3", 0, "favorite-movies", ",3"},
        {save, ContentsType::movie, "9", 0.1, "continue-watch-movies", "9-0.10,"},
        {save, ContentsType::movie, "12", 0.5, "continue-watch-movies", "12-0.50,9-0.10,"},
        {save, ContentsType::series, "13", 0.2, "continue-watch-movies", "13-0.20,12-0.50,9-0.10,"},
        {save, ContentsType::movie, "9", 0.456, "continue-watch-movies", "9-0.46,13-0.20,12-0.50,"},
        {save, ContentsType::movie, "77", 0.3, "continue-watch-movies", "77-0.30,9-0.46,13-0.20,12-0.50,"},
        {save, ContentsType::episod, "77:1203", 0.8, "continue-watch-episods", "77:1203-0.80,"},
        {save, ContentsType::episod, "77:1204", 0.25, "continue-watch-episods", "77:1204-0.25,77:1203-0.80,"},
        {remove, ContentsType::movie, "77", 0, "continue-watch-movies", "9-0.46,13-0.20,12-0.50,"},
        {remove, ContentsType::movie, "77", 0, "continue-watch-episods", "77:1204-0.25,77:1203-0.80,"},
        {remove, ContentsType::movie, "404", 0, "continue-watch-movies", "9-0.46,13-0.20,12-0.50,"},
        {remove, ContentsType::movie, "12", 0, "continue-watch-movies", "9-0.46,13-0.20,"},
    };
    // All steps share one repository and store, so each expected text depends on every step before
    // it.
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " " + s.id);
        const QString id = QString::fromLatin1(s.id);
        bool ok = false;
        switch (s.op) {
            case watched: ok = qvtest::await(repo->watched(s.kind, id)); break;
            case liked: ok = qvtest::await(repo->liked(s.kind, id)); break;
            case save: ok = qvtest::await(repo->saveToContinueWatching(s.kind, id, s.progress)); break;
            // removeFromContinueWatching takes only the id. The step's kind is unused, and its key
            // only names which list is checked. Removing 77 leaves the 77:… episode entries as
            // they are, and the unknown 404 still answers true.
            case remove: ok = qvtest::await(repo->removeFromContinueWatching(id)); break;
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(stored(s.key), s.text);
    }
    // What the store's readers make of them.
    EXPECT_EQ(storage().getWatchedContents(ContentsType::movie), (QStringList{"9", "7", ""}));
    EXPECT_EQ(storage().getFavoriteContents(ContentsType::channel), (QStringList{"", "8"}));
}

TEST_F(PlayerRepositoryTest, ListOperationsRefuseOtherKindsAndAMissingDataBox) {
    // Both operations refuse the program, none and m3u kinds, and none of the eight list keys gets
    // written.
    for (ContentsType kind : {ContentsType::program, ContentsType::none, ContentsType::m3u}) {
        EXPECT_FALSE(qvtest::await(repo->watched(kind, QStringLiteral("1"))));
        EXPECT_FALSE(qvtest::await(repo->liked(kind, QStringLiteral("1"))));
    }
    for (const char* key : {"watched-movies", "watched-episods", "watched-series", "watched-channels", "favorite-movies",
                            "favorite-episods", "favorite-series", "favorite-channels"})
        EXPECT_EQ(stored(key), "") << key;

    // With the data box closed, all four operations answer false instead of writing.
    storage().closeDataBox(QStringLiteral("7"));
    ASSERT_FALSE(storage().hasDataBox());
    EXPECT_FALSE(qvtest::await(repo->watched(ContentsType::movie, QStringLiteral("1"))));
    EXPECT_FALSE(qvtest::await(repo->liked(ContentsType::movie, QStringLiteral("1"))));
    EXPECT_FALSE(qvtest::await(repo->saveToContinueWatching(ContentsType::movie, QStringLiteral("1"), 0.5)));
    EXPECT_FALSE(qvtest::await(repo->removeFromContinueWatching(QStringLiteral("1"))));
}

TEST_F(PlayerRepositoryTest, SettingsReadTheirDefaultsAndStoredTexts) {
    // The text colour defaults to opaque white and the background to 0xDD000000. Stored texts are
    // read as 32-bit ARGB numbers, and text that is not a number falls back to the default.
    const QColor white = QColor::fromRgba(0xFFFFFFFF);
    const QColor shade = QColor::fromRgba(0xDD000000);
    const QColor red = QColor::fromRgba(0xFFFF0000);
    // Worked values: 4294901760 is 0xFFFF0000, and so is -65536 read as unsigned. 3707764736 is
    // the background default itself, and 2147483903 is 0x800000FF.
    const struct {
        const char* key;
        const char* text;
        QColor color;
    } colours[] = {
        {"subtitle-color", "", white},
        {"subtitle-color", "4294901760", red},
        {"subtitle-color", "-65536", red},  // the same bits written as a signed number
        {"subtitle-color", "red", white},
        {"subtitle-background-color", "", shade},
        {"subtitle-background-color", "3707764736", shade},
        {"subtitle-background-color", "2147483903", QColor::fromRgba(0x800000FF)},
    };
    for (const auto& c : colours) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        storage().saveCoreData(QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        // The key decides which colour is asked for: true reads the background colour.
        EXPECT_EQ(repo->getSubtitleColor(QByteArray(c.key) == "subtitle-background-color").rgba(), c.color.rgba());
    }

    // Size falls back to 40 for empty or non-numeric text and accepts decimal text such as 36.0.
    const struct {
        const char* text;
        double size;
    } sizes[] = {{"", 40}, {"36.0", 36}, {"52", 52}, {"big", 40}};
    for (const auto& s : sizes) {
        storage().saveCoreData(QStringLiteral("subtitle-size"), QString::fromLatin1(s.text));
        EXPECT_DOUBLE_EQ(repo->getSubtitleSize(), s.size) << s.text;
    }

    // Only empty text and "1" mean enabled; any other text, even "yes", turns subtitles off.
    const struct {
        const char* text;
        bool enabled;
    } enabled[] = {{"", true}, {"1", true}, {"0", false}, {"yes", false}};
    for (const auto& e : enabled) {
        storage().saveCoreData(QStringLiteral("subtitle-enabled"), QString::fromLatin1(e.text));
        EXPECT_EQ(repo->getSubtitleEnabled(), e.enabled) << e.text;
    }

    // The corner is the stored integer, or 0 when the text is empty or not a number.
    const struct {
        const char* text;
        int corner;
    } corners[] = {{"", 0}, {"2", 2}, {"3", 3}, {"x", 0}};
    for (const auto& c : corners) {
        storage().saveCoreData(QStringLiteral("pip-position"), QString::fromLatin1(c.text));
        EXPECT_EQ(repo->getPicturePostion(), c.corner) << c.text;
    }
}

TEST_F(PlayerRepositoryTest, VolumeAndSeekStepsStayWithinTheirBounds) {
    FakeMediaPlayer player;
    // Volume moves in steps of 10, clamped to 0..200. At a bound the clamped value is still set,
    // so each press makes exactly one setVolume call.
    const struct {
        double volume;
        bool up;
        const char* call;
    } volumes[] = {{100, true, "setVolume 110"}, {195, true, "setVolume 200"}, {200, true, "setVolume 200"},
                   {100, false, "setVolume 90"}, {5, false, "setVolume 0"}, {0, false, "setVolume 0"}};
    for (const auto& v : volumes) {
        player.calls.clear();
        player.mutableState().volume = v.volume;
        v.up ? repo->volumUp(player) : repo->volumDown(player);
        EXPECT_EQ(player.calls, QStringList{v.call}) << v.volume;
    }

    // Seeks move 10 s and are clamped to 0..duration; seekPreview is the backward step. With a
    // zero duration, a forward seek from 3 s lands on 0 because the upper bound is the duration
    // itself.
    const struct {
        MediaTime position, duration;
        bool forward;
        MediaTime target;
    } seeks[] = {
        {4s, 100s, true, 14s},   {90s, 100s, true, 100s}, {95s, 100s, true, 100s}, {4s, 100s, false, 0s},
        {10s, 100s, false, 0s},  {25s, 100s, false, 15s}, {3s, 0s, true, 0s},
    };
    for (const auto& s : seeks) {
        player.calls.clear();
        player.mutableState().position = s.position;
        player.mutableState().duration = s.duration;
        s.forward ? repo->seekForward(player) : repo->seekPreview(player);
        EXPECT_EQ(player.calls, QStringList{QStringLiteral("seek %1").arg(s.target.count())})
            << s.position.count() << (s.forward ? " forward" : " back");
    }
}

TEST_F(PlayerRepositoryTest, OfferedTracksAndRowLabels) {
    // auto and no are kept, labelled AUTO and OFF. Track 2, with neither title nor language, is
    // left out. A label is the upper-cased title, or the language when there is no title, so track
    // 3 shows COMMENTARY rather than EN.
    const QList<MediaTrack> tracks = {track("auto"), track("no"), track("1", "", "eng"), track("2"),
                                      track("3", "Commentary", "en"), track("4", "Français", "")};
    const QList<MediaTrack> offered = PlayerRepository::offeredTracks(tracks);
    QStringList labels;
    for (const MediaTrack& t : offered) labels.append(SetSubtitleWidget::rowLabel(t));
    EXPECT_EQ(labels, (QStringList{"AUTO", "OFF", "ENG", "COMMENTARY", "FRANÇAIS"}));
    EXPECT_EQ(SetSubtitleWidget::rowLabel(track("9")), "UNKNOWN");

    // Rows count within the offered list, so once track 2 is gone, track 3 sits at row 3 after
    // auto, no and 1.
    EXPECT_EQ(PlayerRepository::selectedRow(offered, track("3")), 3);
    EXPECT_EQ(PlayerRepository::selectedRow(offered, track("2")), -1);  // not offered
    // A choice needs at least one real track besides auto and no.
    EXPECT_FALSE(PlayerRepository::hasChoice({}));
    EXPECT_FALSE(PlayerRepository::hasChoice({track("auto"), track("no")}));
    EXPECT_TRUE(PlayerRepository::hasChoice({track("auto"), track("no"), track("2")}));
    // Dialog height is 400 at three rows and grows by 50 for each extra row until it stops at 600,
    // reached at seven rows.
    const struct {
        int rows, height;
    } heights[] = {{3, 400}, {5, 500}, {7, 600}, {8, 600}, {12, 600}};
    for (const auto& h : heights) EXPECT_EQ(PlayerRepository::dialogHeight(h.rows), h.height) << h.rows;
}

TEST_F(PlayerRepositoryTest, TrackChoosersToastWhenThereIsNothingToChoose) {
    FakeMediaPlayer player;
    int chosen = 0;
    // Nothing is set on the fake player's subtitle tracks, so the chooser only shows a toast and
    // pushes no page.
    repo->setSubtitle(ui->window(), player, [&](MediaTrack) { ++chosen; });
    EXPECT_EQ(ui->navigator()->toasts()->currentText(), "No subtitle or not loading yet");
    EXPECT_EQ(ui->navigator()->depth(), 0);

    // Waits out the first toast so that the second text is the one being shown.
    qvtest::spin(ToastOverlay::kShowMs + 400);
    player.mutableState().tracks.audio = {};
    repo->setAutioTrack(ui->window(), player, [&](MediaTrack) { ++chosen; });
    EXPECT_EQ(ui->navigator()->toasts()->currentText(), "No audio tracks or not loading yet");
    EXPECT_EQ(ui->navigator()->depth(), 0);
    EXPECT_EQ(chosen, 0);
}

TEST_F(PlayerRepositoryTest, TrackChooserOffersTheRowsAndReportsTheChosenTrack) {
    FakeMediaPlayer player;
    player.mutableState().tracks.subtitle = {track("auto"), track("no"), track("1", "Français", "fra"), track("2"),
                                             track("3", "", "eng"), track("4", "Commentary", "")};
    player.mutableState().track.subtitle = track("3", "", "eng");
    QList<MediaTrack> chosen;
    repo->setSubtitle(ui->window(), player, [&](MediaTrack t) { chosen.append(t); });

    // One page is pushed: an alert frame holding the chooser. It has five rows because track 2 is
    // not offered, and 500 equals dialogHeight(5).
    ASSERT_EQ(ui->navigator()->depth(), 1);
    auto* frame = qobject_cast<AlertDialogFrame*>(ui->navigator()->topPage());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->titleLabel()->text(), "Subtitle Track");
    EXPECT_EQ(frame->box().size(), QSize(400, 500));
    auto* chooser = frame->findChild<SetSubtitleWidget*>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->rows().size(), 5);
    // The player's current subtitle, track 3, starts marked at its offered row.
    EXPECT_EQ(chooser->markedIndex(), 3);
    EXPECT_TRUE(chooser->rows()[3]->isChecked());

    // A tap marks a row and touches nothing else; OK closes and reports it.
    QTest::mouseClick(chooser->rows()[2], Qt::LeftButton);
    EXPECT_EQ(chooser->markedIndex(), 2);
    EXPECT_TRUE(chooser->rows()[2]->isChecked());
    EXPECT_FALSE(chooser->rows()[3]->isChecked());
    EXPECT_TRUE(chosen.isEmpty());
    // setSubtitle is the chooser's OK for either kind of track: it pops the page and calls back
    // with the marked row's track, id 1 for row 2.
    chooser->setSubtitle();
    EXPECT_EQ(ui->navigator()->depth(), 0);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0].id, "1");
    // Clears the closed page away before the next chooser is looked up through topPage.
    qvtest::UiHarness::flushDeletes();

    // Cancel after a tap reports nothing.
    player.mutableState().tracks.audio = {track("auto"), track("no"), track("1", "", "eng"), track("2", "", "fra")};
    player.mutableState().track.audio = track("1", "", "eng");
    repo->setAutioTrack(ui->window(), player, [&](MediaTrack t) { chosen.append(t); });
    frame = qobject_cast<AlertDialogFrame*>(ui->navigator()->topPage());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->titleLabel()->text(), "Audio Track");
    // All four audio tracks are offered, so the height is dialogHeight(4), 450.
    EXPECT_EQ(frame->box().height(), 450);
    chooser = frame->findChild<SetSubtitleWidget*>();
    QTest::mouseClick(chooser->rows()[3], Qt::LeftButton);
    // cancel pops the page without calling back, so the tap on row 3 is lost and chosen keeps its
    // single entry.
    chooser->cancel();
    EXPECT_EQ(ui->navigator()->depth(), 0);
    EXPECT_EQ(chosen.size(), 1);
    qvtest::UiHarness::flushDeletes();

    // A current track that is not offered: nothing marked, and OK only closes.
    player.mutableState().track.audio = track("7");
    repo->setAutioTrack(ui->window(), player, [&](MediaTrack t) { chosen.append(t); });
    chooser = ui->navigator()->topPage()->findChild<SetSubtitleWidget*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->markedIndex(), -1);
    for (CheckItem* row : chooser->rows()) EXPECT_FALSE(row->isChecked());
    chooser->setSubtitle();
    EXPECT_EQ(ui->navigator()->depth(), 0);
    EXPECT_EQ(chosen.size(), 1);
}

TEST_F(PlayerRepositoryTest, TrackChooserScrollsAFarMarkedRowIntoView) {
    // A marked row past index 7 scrolls so that the row three above it sits at the top. Rows up to
    // index 7 leave the list unscrolled. With 10 real tracks there are 12 rows, too few for row 7
    // to reach the top.
    const struct {
        int realTracks, marked;
        bool atEnd;  // the list cannot scroll that far: it stops at its end
    } cases[] = {{18, 10, false}, {10, 10, true}, {18, 7, false}};
    for (const auto& c : cases) {
        // The trace reads as tracks times 100 plus marked row, so 1810 is 18 tracks with row 10
        // marked.
        SCOPED_TRACE(c.realTracks * 100 + c.marked);
        QList<MediaTrack> tracks = {track("auto"), track("no")};
        for (int i = 1; i <= c.realTracks; ++i) tracks.append(track(QByteArray::number(i).constData(), "", "eng"));
        auto* chooser = new SetSubtitleWidget(tracks, c.marked, [](int) {});
        // A fixed 370x400 size makes the scroll range depend only on the row count.
        chooser->resize(370, 400);
        chooser->setParent(ui->window());
        chooser->show();
        QScrollBar* bar = chooser->list()->verticalScrollBar();
        // The scroll is animated over kScrollMs, so the check waits past its end.
        qvtest::spin(SetSubtitleWidget::kScrollMs + 300);
        if (c.marked <= 7) EXPECT_EQ(bar->value(), 0);
        else if (c.atEnd) EXPECT_EQ(bar->value(), bar->maximum());
        else EXPECT_EQ(bar->value(), chooser->rows()[c.marked - 3]->y());
        // Every case has more rows than fit, so a value of 0 is a real choice and not a list that
        // cannot scroll.
        EXPECT_GT(bar->maximum(), 0);
        delete chooser;
    }
}
