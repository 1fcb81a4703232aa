// The real program under a display (xvfb-run) against the stand-in services: a playlist is
// added, selected, edited and deleted on the playlist screen; on the settings screen every page
// opens, the PIN is changed and the language changes to German and then to Arabic; the store
// holds both afterwards. The stand-in's maker's API and the catalogue requests show what the
// program did.
//
// The program's window is put at 1280 x 720, where the places clicked below are: the layout of
// the home screen, the two screens and their dialogs at that size. Keys do the rest.
//
// Screenshots of every page, in English and in Arabic, land in <build>/tests/settings-shots/.
#include "platform/store/box.h"
#include "support/player_process.h"
#include "support/player_program.h"
#include "support/standin_process.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString shotsFolder() {
    return QDir(qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/settings-shots")).absolutePath();
}

// Places in the window at 1280 x 720.
const QPoint kMenuPlaylist(43, 543);
const QPoint kMenuSettings(43, 676);
QPoint tile(int index) { return QPoint(240 + 175 * (index % 3), 249 + 180 * (index / 3)); }
const QPoint kConnect(639, 289);
const QPoint kEdit(639, 359);
const QPoint kDelete(639, 429);
const QPoint kEditorName(639, 255);
const QPoint kEditorAddress(639, 348);
const QPoint kEditorOk(514, 544);
const QPoint kYes(509, 450);
const QPoint kPinCurrent(649, 258);
const QPoint kPinOk(514, 569);
const QPoint kLanguageOk(489, 619);
const QPoint kTextSwatch(852, 306);
// Where the pointer waits between clicks: over no tile or entry, so that hovering selects
// nothing behind the keys' back.
const QPoint kPark(1250, 700);

class PlaylistSettingsDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << "needs a display with XTEST (xvfb-run)";
        ASSERT_TRUE(QFileInfo::exists(qvtest::playerProgram()));
        standin = std::make_unique<qvtest::StandinProcess>(qvtest::StandinProcess::Options{
            {QStringLiteral("--env"), qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/.env"),
             QStringLiteral("--demo")},
            600});
        ASSERT_TRUE(standin->started());
        const QString data = qvtest::playerDataFolder(scratch.path(), standin->base());
        ASSERT_FALSE(data.isEmpty());
        ASSERT_TRUE(qvtest::startPlayer(player, data, scratch.path()));
        ASSERT_TRUE(qvtest::waitUntil([&] { return (window = x.find("Quorvia Player")) != 0; }, 20000));
        x.resize(window, QRect(10, 10, 1280, 720));
        ASSERT_TRUE(waitFor("qv: catalogues", 1, 40000)) << out.toStdString();
        qvtest::spin(800);
        origin = x.geometry(window).topLeft();
    }

    void TearDown() override {
        if (player.state() == QProcess::Running) {
            player.kill();
            player.waitForFinished(5000);
        }
    }

    // The program said `line` at least `times` times.
    bool waitFor(const char* line, int times, int ms) {
        return qvtest::waitUntil(
            [&] {
                out += player.readAllStandardOutput();
                return out.count(line) >= times;
            },
            ms);
    }
    void click(QPoint inWindow, int settleMs = 500) {
        x.click(origin + inWindow);
        qvtest::spin(120);
        x.pointerTo(origin + kPark);
        qvtest::spin(settleMs);
    }
    // Settings entry `entry`, whatever was selected: Up from anywhere (or from no selection,
    // which the first key makes entry 0) ends on entry 0.
    void goToEntry(int entry) {
        keys(QList<qvtest::X11Session::KeySym>(12, XK_Up), 80);
        keys(QList<qvtest::X11Session::KeySym>(entry, XK_Down), 80);
    }
    void keys(const QList<qvtest::X11Session::KeySym>& syms, int gapMs = 120) {
        for (qvtest::X11Session::KeySym sym : syms) {
            x.key(sym);
            qvtest::spin(gapMs);
        }
    }
    void shot(const QString& name) {
        qvtest::spin(350);
        const QImage picture = qvtest::screenshot(shotsFolder(), name);
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
    }
    // The maker's API requests of one route, each as its fields by name.
    QList<QHash<QString, QString>> requests(const QString& route) {
        QList<QHash<QString, QString>> found;
        const QJsonArray all = QJsonDocument::fromJson(standin->get(QStringLiteral("/_control/maker/requests")).body).array();
        for (const QJsonValue& request : all) {
            if (request[QStringLiteral("route")].toString() != route) continue;
            QHash<QString, QString> fields;
            for (const QJsonValue& pair : request[QStringLiteral("fields")].toArray())
                fields.insert(pair[0].toString(), pair[1].toString());
            found.append(fields);
        }
        return found;
    }
    bool requested(const QString& pathPart) {
        for (const QJsonValue& hit : standin->hits())
            if (hit[1].toString().contains(pathPart)) return true;
        return false;
    }
    // Opens settings entries 0 to 10 one after the other with the keys and shoots each page.
    void shootEveryPage(const QString& language) {
        static const char* names[] = {"parental-control", "sorting", "hide-live", "hide-movies", "hide-series",
                                      "clear-history", "automatic", "language", "stream-format", "subtitles",
                                      "time-format"};
        for (int entry = 0; entry <= 10; ++entry) {
            goToEntry(entry);
            keys({XK_Return}, 400);
            shot(QStringLiteral("page-%1-%2").arg(QString::fromLatin1(names[entry]), language));
            if (entry == 9) {
                click(kTextSwatch);
                shot(QStringLiteral("page-subtitles-colour-%1").arg(language));
                keys({XK_Escape}, 300);
            }
            keys({XK_Escape}, 300);
        }
    }

    qvtest::X11Session x;
    QTemporaryDir scratch;
    std::unique_ptr<qvtest::StandinProcess> standin;
    QProcess player;
    QByteArray out;
    qvtest::X11Session::Window window = 0;
    QPoint origin;
};

TEST_F(PlaylistSettingsDisplayTest, PlaylistsAndSettingsThroughTheRealProgram) {
    const QString base = standin->base();

    // --- the playlist screen: add -------------------------------------------------------------
    click(kMenuPlaylist, 900);
    shot("playlist-en");
    click(tile(3));  // the add tile after the device's three playlists
    shot("editor-add-en");
    click(kEditorOk);
    shot("editor-invalid-en");
    EXPECT_TRUE(requests("playlists").isEmpty());
    const QString address = base + QStringLiteral("/m3u/generated.m3u?channels=12&movies=6&series=2&seed=11");
    click(kEditorName, 200);
    x.type(QStringLiteral("Kitchen"));
    click(kEditorAddress, 200);
    x.type(address);
    shot("editor-filled-en");
    click(kEditorOk, 200);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requests("playlists").size() == 1; }, 10000));
    auto sent = requests("playlists");
    EXPECT_EQ(sent[0]["playlist_id"], QString());
    EXPECT_EQ(sent[0]["playlist_name"], QStringLiteral("Kitchen"));
    EXPECT_EQ(sent[0]["playlist_url"], address);
    // The demo playlist was selected: the program restarts at the splash screen and comes back.
    ASSERT_TRUE(waitFor("qv: home", 2, 30000)) << out.toStdString();
    ASSERT_TRUE(waitFor("qv: catalogues", 2, 30000)) << out.toStdString();
    qvtest::spin(800);

    // --- select: its catalogue is fetched -----------------------------------------------------
    click(kMenuPlaylist, 900);
    click(tile(3));
    shot("playlist-actions-en");
    // No generated list was fetched before (the demo list is a file of its own).
    EXPECT_FALSE(requested(QStringLiteral("/m3u/generated.m3u")));
    click(kConnect, 300);
    shot("playlist-connecting-en");
    EXPECT_TRUE(qvtest::waitUntil([&] { return requested(QStringLiteral("/m3u/generated.m3u")); }, 15000));
    qvtest::spin(1500);
    shot("playlist-selected-en");

    // --- edit: the same id, and the form closes (the demo is no longer selected) --------------
    click(tile(3));
    click(kEdit);
    shot("editor-edit-en");
    click(kEditorName, 200);
    keys({XK_End}, 50);
    x.type(QStringLiteral(" 2"));
    click(kEditorOk, 200);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requests("playlists").size() == 2; }, 10000));
    sent = requests("playlists");
    EXPECT_EQ(sent[1]["playlist_id"], QStringLiteral("3"));
    EXPECT_EQ(sent[1]["playlist_name"], QStringLiteral("Kitchen 2"));
    qvtest::spin(1200);
    EXPECT_EQ(out.count("qv: home"), 2) << "no restart after editing";
    shot("playlist-edited-en");

    // --- delete: the selected playlist goes, its neighbour is selected -------------------------
    click(tile(3));
    click(kDelete);
    shot("playlist-delete-en");
    click(kYes, 300);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requests("delete").size() == 1; }, 10000));
    EXPECT_EQ(requests("delete")[0]["playlist_id"], QStringLiteral("3"));
    // The neighbour is the panel account: its login reaches the panel.
    EXPECT_TRUE(qvtest::waitUntil([&] { return requested(QStringLiteral("player_api.php")); }, 15000));
    qvtest::spin(1200);
    shot("playlist-deleted-en");

    // --- settings: every page, then the PIN ---------------------------------------------------
    click(kMenuSettings, 900);
    shot("settings-en");
    shootEveryPage("en");
    goToEntry(0);
    keys({XK_Return}, 500);  // the PIN change
    click(kPinCurrent, 200);
    x.type(QStringLiteral("8426"));
    keys({XK_Tab}, 50);
    x.type(QStringLiteral("1357"));
    keys({XK_Tab}, 50);
    x.type(QStringLiteral("1357"));
    shot("page-parental-control-filled-en");
    click(kPinOk, 200);
    ASSERT_TRUE(qvtest::waitUntil([&] { return requests("pin").size() >= 1; }, 10000));
    EXPECT_EQ(requests("pin").last()["parent_control"], QStringLiteral("1357"));
    qvtest::spin(800);
    shot("settings-pin-changed-en");

    // --- German: every screen on show follows at once ---------------------------------------
    goToEntry(7);
    keys({XK_Return}, 600);
    keys({XK_Down, XK_Down, XK_Return});  // English (row 5) to Deutsch (row 7)
    click(kLanguageOk, 800);
    shot("settings-de");

    // --- Arabic ------------------------------------------------------------------------------
    goToEntry(7);
    keys({XK_Return}, 900);  // the list opens scrolled to German
    keys(QList<qvtest::X11Session::KeySym>(7, XK_Up));
    keys({XK_Return});
    shot("page-language-choosing-ar");
    click(kLanguageOk, 800);
    shot("settings-ar");
    shootEveryPage("ar");
    click(kMenuPlaylist, 900);
    shot("playlist-ar");
    click(tile(0));
    shot("playlist-actions-ar");
    keys({XK_Escape}, 300);
    click(tile(3));
    shot("editor-add-ar");
    keys({XK_Escape}, 300);

    // --- out through the exit question; the store kept the PIN and the language --------------
    x.askToClose(window);
    qvtest::spin(600);
    x.key(XK_Return);
    ASSERT_TRUE(player.waitForFinished(15000));
    EXPECT_EQ(player.exitCode(), 0);
    QString error;
    auto core = Box::open(scratch.filePath(QStringLiteral("xdg-data/Tarnwick/Quorvia Player/localData")),
                          QStringLiteral("hive-quorvia-box"), &error);
    ASSERT_TRUE(core) << error.toStdString();
    EXPECT_EQ(core->value(QStringLiteral("lock-code")).value_or(QString()), QStringLiteral("1357"));
    EXPECT_EQ(core->value(QStringLiteral("language-code")).value_or(QString()), QStringLiteral("ar"));
}

}  // namespace
