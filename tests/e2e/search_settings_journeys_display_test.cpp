// Journeys through search, settings and playlists: the real program under the test's display
// with real libmpv and the stand-in services, from an empty store, by pointer and keys.
#include <tuple>

#include "journey.h"

namespace {

using journey::Journey;
using journey::Report;
using journey::Row;

// The stand-in's demo playlist: each live channel's name and address path, in its order.
QList<QPair<QString, QString>> demoChannels(Journey& j) {
    const QString playlist = QString::fromUtf8(j.standin().get(QStringLiteral("/m3u/demo.m3u")).body);
    QList<QPair<QString, QString>> channels;
    static const QRegularExpression entry(QStringLiteral("group-title=\"[^\"]*\",([^\\n]*)\\n(\\S+/live/\\S+)"));
    for (auto it = entry.globalMatch(playlist); it.hasNext();) {
        const auto m = it.next();
        channels.append({m.captured(1).trimmed(), QUrl(m.captured(2)).path()});
    }
    return channels;
}

// The search screen's report for `text` once its results are in.
std::optional<Report> searched(Journey& j, const QString& text) {
    return j.waitFor(QStringLiteral("search"), [&](const Report& r) { return r.text("text") == text; }, 20000);
}

void typeInto(Journey& j, const QString& text) {
    for (const QChar c : text) {
        j.x().type(QString(c));
        qvtest::spin(40);
    }
}

// Journey 4: Search "news", and the first channel found opens playing in Live TV.
TEST(Journeys, SearchNewsOpensAChannelPlayingInLiveTv) {
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const auto channels = demoChannels(j);
    ASSERT_FALSE(channels.isEmpty());
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    ASSERT_TRUE(j.openMenu(journey::search)) << j.output();
    qvtest::waitUntil([&] { return j.said("qv: search "); }, 5000);
    // The hand rests by the heading, off the rows: a tile that appears under the pointer is
    // hovered, and so selected.
    j.x().pointerTo(QPoint(j.frame().center().x(), j.frame().top() + 100));
    typeInto(j, QStringLiteral("news"));
    const auto found = searched(j, QStringLiteral("news"));
    ASSERT_TRUE(found) << j.output();
    int expected = 0;
    QString first;  // found first: channels keep the playlist's order
    for (const auto& channel : channels) {
        if (!channel.first.contains(QStringLiteral("news"), Qt::CaseInsensitive)) continue;
        if (!expected++) first = channel.first;
    }
    ASSERT_GT(expected, 0);
    EXPECT_EQ(found->number("channels"), expected);
    j.settledShot(QStringLiteral("4-search"));

    // Down selects the first channel found and Enter opens it: Live TV with that channel, its
    // stream asked for.
    const int before = int(j.mediaPaths().size());
    j.key(XK_Down);
    qvtest::spin(150);
    j.key(XK_Return);
    const auto live = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.text("current") != "-" && r.number("fullscreen") == 0; });
    ASSERT_TRUE(live) << j.output();
    QString played;
    ASSERT_TRUE(qvtest::waitUntil(
        [&] {
            const QStringList paths = j.mediaPaths().mid(before);
            for (const auto& channel : channels)
                if (paths.contains(channel.second)) played = channel.first;
            return !played.isEmpty();
        },
        20000))
        << j.mediaPaths().join(u' ').toStdString();
    EXPECT_EQ(played, first);
    const auto withPreview = j.waitFor(QStringLiteral("live"), [&](const Report& r) {
        return r.text("current") == live->text("current") && r.rect("preview").isValid();
    });
    ASSERT_TRUE(withPreview) << j.output();
    j.shot(QStringLiteral("4-live"));

    // A tap on the preview: full screen, which makes it a recently viewed channel.
    j.click(withPreview->rect("preview").center());
    ASSERT_TRUE(j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1; })) << j.output();
    // A person sees the full-screen picture before pressing a key; the page takes the keyboard
    // focus a moment after it shows.
    qvtest::waitUntil([] { return false; }, 500);
    j.key(XK_Escape);
    ASSERT_TRUE(j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 0; })) << j.output();

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    const auto store = j.store(QString(), {}, {QStringLiteral("watched-channels")});
    EXPECT_TRUE(store.lists.value(QStringLiteral("watched-channels")).contains(live->text("current")))
        << store.lists.value(QStringLiteral("watched-channels")).join(u',').toStdString();
}

// Opens settings entry `entry` with a click where the settings screen says it is.
bool openSettingsEntry(Journey& j, int entry) {
    const auto settings = j.waitFor(QStringLiteral("settings"));
    if (!settings) return false;
    const QRect place = journey::rectOf(settings->text("entries").split(u';').value(entry));
    if (place.isEmpty()) return false;
    j.click(place.center());
    return true;
}
constexpr int kParentalControlEntry = 0;
constexpr int kHideLiveEntry = 2;
constexpr int kLanguageEntry = 7;

// Opens the language page and checks the language `steps` rows up (negative: down) from the
// one in use, then OK.
bool chooseLanguage(Journey& j, int steps) {
    const int pages = int(QString::fromStdString(j.output()).count(QStringLiteral("qv: setting-page ")));
    if (!openSettingsEntry(j, kLanguageEntry)) return false;
    if (!qvtest::waitUntil([&] { return QString::fromStdString(j.output()).count(QStringLiteral("qv: setting-page ")) > pages; }, 10000))
        return false;
    const auto page = j.latest(QStringLiteral("setting-page"));
    for (int i = 0; i < std::abs(steps); ++i) {
        j.key(steps > 0 ? XK_Up : XK_Down);
        qvtest::spin(80);
    }
    j.key(XK_Return);
    qvtest::spin(200);
    j.click(page->rect("ok").center());
    return true;
}

// The stand-in panel's live channels.
struct PanelChannel {
    QString name, category, id;
};
QList<PanelChannel> panelChannels(Journey& j) {
    QList<PanelChannel> out;
    const QJsonArray streams = QJsonDocument::fromJson(
        j.standin().get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=get_live_streams")).body).array();
    for (const QJsonValue& v : streams)
        out.append({v[QStringLiteral("name")].toString(), v[QStringLiteral("category_id")].toVariant().toString(),
                    v[QStringLiteral("stream_id")].toVariant().toString()});
    return out;
}

// Journey 5: a live category hidden in the settings is gone from Live TV; search asks for the
// PIN before it opens a channel of the adult category, and opens it once the PIN is given; then
// the language to Arabic and back to English.
TEST(Journeys, SettingsHideACategoryBehindThePinAndTheLanguageToArabicAndBack) {
    auto jp = Journey::withPanelAccount(QStringLiteral("movies=60,series=12,channels=200,categories=8,tz=Europe/Berlin,seed=5"));
    Journey& j = *jp;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    // How many categories Live TV shows before.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    const auto before = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("channels") > 0; });
    ASSERT_TRUE(before) << j.output();

    // Settings, Hide Live Categories: the first category checked, OK.
    ASSERT_TRUE(j.openMenu(journey::settings)) << j.output();
    j.settledShot(QStringLiteral("5-settings"));
    ASSERT_TRUE(openSettingsEntry(j, kHideLiveEntry)) << j.output();
    const auto lockPage = j.waitFor(QStringLiteral("lock-categories"));
    ASSERT_TRUE(lockPage) << j.output();
    const QList<Row> rows = lockPage->rows("rows");
    ASSERT_FALSE(rows.isEmpty());
    const QString hidden = rows.first().id;
    j.click(rows.first().rect.center());
    j.shot(QStringLiteral("5-hide-category"));
    j.click(lockPage->rect("ok").center());

    // Live TV without it.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    const auto after = j.waitFor(QStringLiteral("live"), [&](const Report& r) {
        return r.number("categories") == before->number("categories") - 1;
    });
    ASSERT_TRUE(after) << j.output();
    j.shot(QStringLiteral("5-live-without"));

    // Search: a channel of the adult category asks for the PIN; the PIN opens it in Live TV.
    const QString adultCategory = QStringLiteral("8");  // the stand-in's last live category
    QString name, id;
    for (const PanelChannel& channel : panelChannels(j))
        if (channel.category == adultCategory && name.isEmpty()) std::tie(name, id) = std::tie(channel.name, channel.id);
    ASSERT_FALSE(name.isEmpty());
    const QString query = name.toLower();
    ASSERT_TRUE(j.openMenu(journey::search)) << j.output();
    qvtest::waitUntil([&] { return j.said("qv: search "); }, 5000);
    typeInto(j, query);
    const auto found = searched(j, query);
    ASSERT_TRUE(found) << j.output();
    ASSERT_GE(found->number("channels"), 1);
    const int pins = int(QString::fromStdString(j.output()).count(QStringLiteral("qv: pin ")));
    const QRect row = found->rect("channel-row");
    j.click(QPoint(row.x() + found->text("tile").section(u',', 0, 0).toInt() / 2, row.center().y()));
    ASSERT_TRUE(qvtest::waitUntil([&] { return QString::fromStdString(j.output()).count(QStringLiteral("qv: pin ")) > pins; }, 10000))
        << j.output();
    j.shot(QStringLiteral("5-search-pin"));
    const auto pin = j.latest(QStringLiteral("pin"));
    j.click(pin->rect("input").center());
    typeInto(j, QStringLiteral("8426"));
    j.click(pin->rect("ok").center());
    ASSERT_TRUE(j.waitFor(QStringLiteral("live"), [&](const Report& r) { return r.text("current") == id; }, 15000)) << j.output();
    j.shot(QStringLiteral("5-adult-channel"));

    // Arabic (five rows above English in the list): the store keeps it, and the next start
    // speaks it; then English again.
    ASSERT_TRUE(j.openMenu(journey::settings)) << j.output();
    ASSERT_TRUE(chooseLanguage(j, 5)) << j.output();
    j.x().pointerTo(j.frame().center());
    qvtest::spin(800);
    j.shot(QStringLiteral("5-settings-arabic"));
    ASSERT_TRUE(j.closeAndAnswerYes(QStringLiteral("5-exit-question-arabic"))) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    auto store = j.store(QString(), {}, {QStringLiteral("locked-channels")}, {QStringLiteral("language-code")});
    EXPECT_EQ(store.lists.value(QStringLiteral("locked-channels")), QStringList{hidden});
    EXPECT_EQ(store.core.value(QStringLiteral("language-code")), QStringLiteral("ar"));

    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    j.shot(QStringLiteral("5-home-arabic"));
    ASSERT_TRUE(j.openMenu(journey::settings)) << j.output();
    ASSERT_TRUE(chooseLanguage(j, -5)) << j.output();
    j.x().pointerTo(j.frame().center());
    qvtest::spin(800);
    j.shot(QStringLiteral("5-settings-english"));
    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    store = j.store(QString(), {}, {}, {QStringLiteral("language-code")});
    EXPECT_EQ(store.core.value(QStringLiteral("language-code")), QStringLiteral("en"));
}

}  // namespace

namespace {

// The maker's API requests of one route, each as its fields by name.
QList<QHash<QString, QString>> makerRequests(Journey& j, const QString& route) {
    QList<QHash<QString, QString>> found;
    for (const QJsonValue& request : j.makerRequests()) {
        if (request[QStringLiteral("route")].toString() != route) continue;
        QHash<QString, QString> fields;
        for (const QJsonValue& pair : request[QStringLiteral("fields")].toArray()) fields.insert(pair[0].toString(), pair[1].toString());
        found.append(fields);
    }
    return found;
}

// Journey 6: a new M3U playlist added on the playlist screen, selected, its channels in Live
// TV, then deleted.
TEST(Journeys, PlaylistAddAnM3uSelectItSeeItsChannelsAndDeleteIt) {
    Journey j;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    const auto count = [&](const char* what) { return int(QString::fromStdString(j.output()).count(QLatin1String(what))); };
    // The playlist screen with `tiles` tiles (the add tile last).
    const auto playlists = [&](int tiles) {
        return j.waitFor(QStringLiteral("playlists"), [&](const Report& r) { return r.text("tiles").split(u';').size() == tiles; });
    };
    const auto tile = [](const Report& r, int i) { return journey::rectOf(r.text("tiles").split(u';').value(i)).center(); };

    // Add: the add tile after the device's three playlists opens the editor; name, address, OK.
    ASSERT_TRUE(j.openMenu(journey::playlist)) << j.output();
    auto screen = playlists(4);
    ASSERT_TRUE(screen) << j.output();
    int editors = count("qv: playlist-editor ");
    const bool opened = j.clickUntil(tile(*screen, 3), [&] { return count("qv: playlist-editor ") > editors; });
    if (!opened) j.shot(QStringLiteral("6-debug-no-editor"));
    ASSERT_TRUE(opened) << j.output();
    // The dialog grows into place: its fields where they stand once it settled.
    j.settledShot(QStringLiteral("6-editor-empty"));
    const auto editor = j.latest(QStringLiteral("playlist-editor"));
    j.click(editor->rect("name").center());
    qvtest::spin(300);
    j.x().type(QStringLiteral("Kitchen"));
    j.click(editor->rect("address").center());
    qvtest::spin(300);
    const QString address = j.standin().base() + QStringLiteral("/m3u/generated.m3u?channels=12&movies=6&series=2&seed=11");
    j.x().type(address);
    j.shot(QStringLiteral("6-editor"));
    j.click(editor->rect("ok").center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return makerRequests(j, QStringLiteral("playlists")).size() == 1; }, 15000)) << j.output();
    const auto added = makerRequests(j, QStringLiteral("playlists")).first();
    EXPECT_EQ(added.value(QStringLiteral("playlist_id")), QString());
    EXPECT_EQ(added.value(QStringLiteral("playlist_name")), QStringLiteral("Kitchen"));
    EXPECT_EQ(added.value(QStringLiteral("playlist_url")), address);
    // The program starts again at the splash screen with the new list; the demo stays selected.
    ASSERT_TRUE(qvtest::waitUntil([&] { return count("qv: catalogues loaded") >= 2; }, 60000)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    // Select it: its catalogue is fetched, and Live TV shows its twelve channels.
    ASSERT_TRUE(j.openMenu(journey::playlist)) << j.output();
    screen = playlists(5);
    ASSERT_TRUE(screen) << j.output();
    int actions = count("qv: playlist-actions ");
    ASSERT_TRUE(j.clickUntil(tile(*screen, 3), [&] { return count("qv: playlist-actions ") > actions; })) << j.output();
    j.shot(QStringLiteral("6-actions"));
    j.click(j.latest(QStringLiteral("playlist-actions"))->rect("connect").center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return !j.requestPaths(QStringLiteral("/m3u/generated.m3u")).isEmpty(); }, 20000)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("playlists"), [](const Report& r) { return r.text("selected") == "3"; }, 30000)) << j.output();
    std::optional<Report> itsChannels;
    for (int attempt = 0; attempt < 4 && !itsChannels; ++attempt) {
        j.openMenu(journey::liveTv);
        itsChannels = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("channels") == 12 && r.text("category") == "all"; }, 10000);
    }
    ASSERT_TRUE(itsChannels) << j.output();
    j.shot(QStringLiteral("6-its-channels"));

    // Delete it, Yes: the maker's API forgets it and its neighbour, the panel account, is
    // selected (the stand-in's panel is asked for it).
    ASSERT_TRUE(j.openMenu(journey::playlist)) << j.output();
    screen = playlists(5);
    ASSERT_TRUE(screen) << j.output();
    actions = count("qv: playlist-actions ");
    ASSERT_TRUE(j.clickUntil(tile(*screen, 3), [&] { return count("qv: playlist-actions ") > actions; })) << j.output();
    const int asked = j.questionsAsked();
    ASSERT_TRUE(j.clickUntil(j.latest(QStringLiteral("playlist-actions"))->rect("delete").center(), [&] { return j.questionsAsked() > asked; }))
        << j.output();
    j.shot(QStringLiteral("6-delete-question"));
    ASSERT_TRUE(j.answerYes(asked)) << j.output();
    ASSERT_TRUE(qvtest::waitUntil([&] { return makerRequests(j, QStringLiteral("delete")).size() == 1; }, 15000)) << j.output();
    EXPECT_EQ(makerRequests(j, QStringLiteral("delete")).first().value(QStringLiteral("playlist_id")), QStringLiteral("3"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return !j.requestPaths(QStringLiteral("/panel/")).isEmpty(); }, 30000))
        << j.output() << j.requestPaths(QStringLiteral("/")).join(u' ').toStdString();
    ASSERT_TRUE(j.waitFor(QStringLiteral("playlists"), [](const Report& r) {
        return r.text("selected") == "2" && r.text("tiles").split(u';').size() == 4;
    }, 30000)) << j.output();
    j.shot(QStringLiteral("6-deleted"));

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    const auto store = j.store(QString(), {});
    // The neighbour is the one the next start selects; the stored list itself follows the
    // maker's API at the next synchronisation.
    EXPECT_EQ(store.core.value(QStringLiteral("recent-playlist-id")), QStringLiteral("2"));
}

// A row of the live category list as the screen last reported it, once it is on screen far
// enough to be clicked.
std::optional<Row> categoryRow(const Report& live, const QString& id) {
    for (const Row& row : live.rows("category-rows"))
        if (row.id == id && row.rect.height() >= 40) return row;
    return std::nullopt;
}

// Journey 8: the parental PIN changed in the settings is the one Live TV asks for before its
// adult category opens, far down the category list; the old PIN no longer opens it.
TEST(Journeys, APinChangedInTheSettingsIsTheOneTheAdultCategoryAsksFor) {
    auto jp = Journey::withPanelAccount(QStringLiteral("movies=20,series=4,channels=160,categories=16,tz=Europe/Berlin,seed=8"));
    Journey& j = *jp;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const QString adult = QStringLiteral("16");  // the stand-in's last live category is its adult one
    int adultChannels = 0;
    for (const PanelChannel& channel : panelChannels(j)) adultChannels += channel.category == adult;
    ASSERT_GT(adultChannels, 0);
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    const auto count = [&](const char* what) { return int(QString::fromStdString(j.output()).count(QLatin1String(what))); };

    // Settings, Parental Control: the PIN of a new installation, the new one twice, OK. The
    // maker's server takes it.
    ASSERT_TRUE(j.openMenu(journey::settings)) << j.output();
    ASSERT_TRUE(openSettingsEntry(j, kParentalControlEntry)) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("pin-change"))) << j.output();
    j.settledShot(QStringLiteral("8-pin-change"));
    const auto form = j.latest(QStringLiteral("pin-change"));
    for (const auto& [field, text] : {std::pair{"current", "8426"}, std::pair{"new", "1357"}, std::pair{"confirm", "1357"}}) {
        j.click(form->rect(field).center());
        typeInto(j, QString::fromLatin1(text));
    }
    j.shot(QStringLiteral("8-pin-change-filled"));
    // (The start itself sent the device's PIN already.)
    const qsizetype sent = makerRequests(j, QStringLiteral("pin")).size();
    j.click(form->rect("ok").center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return makerRequests(j, QStringLiteral("pin")).size() == sent + 1; }, 15000)) << j.output();
    EXPECT_EQ(makerRequests(j, QStringLiteral("pin")).last().value(QStringLiteral("parent_control")), QStringLiteral("1357"));

    // Live TV: the adult category is the last one, below the rows on screen; the wheel over
    // the category list brings it up.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    auto live = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("channels") > 0; });
    ASSERT_TRUE(live) << j.output();
    ASSERT_FALSE(categoryRow(*live, adult)) << live->text("category-rows").toStdString();
    j.x().pointerTo(live->rect("category-list").center());
    qvtest::spin(150);
    std::optional<Row> row;
    for (int turn = 0; turn < 10 && !row; ++turn) {
        j.x().scrollDown(3);
        live = j.waitFor(QStringLiteral("live"), [&](const Report& r) { return bool(categoryRow(r, adult)); }, 3000);
        if (live) row = categoryRow(*live, adult);
    }
    ASSERT_TRUE(row) << j.output();
    const QString before = live->text("category");
    ASSERT_NE(before, adult);
    j.shot(QStringLiteral("8-live-scrolled"));

    // The old PIN is refused: the prompt stays, the category does not open.
    const int prompts = count("qv: pin ");
    j.click(row->rect.center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return count("qv: pin ") > prompts; }, 10000)) << j.output();
    const auto pin = j.latest(QStringLiteral("pin"));
    ASSERT_EQ(pin->number("wrong"), 0);
    j.click(pin->rect("input").center());
    typeInto(j, QStringLiteral("8426"));
    j.click(pin->rect("ok").center());
    ASSERT_TRUE(j.waitFor(QStringLiteral("pin"), [](const Report& r) { return r.number("wrong") == 1; }, 10000)) << j.output();
    j.shot(QStringLiteral("8-old-pin-refused"));
    EXPECT_EQ(j.latest(QStringLiteral("live"))->text("category"), before);

    // The new one opens it: its channels show.
    j.click(pin->rect("input").center());
    typeInto(j, QStringLiteral("1357"));
    j.click(pin->rect("ok").center());
    const auto opened = j.waitFor(QStringLiteral("live"), [&](const Report& r) { return r.text("category") == adult; }, 15000);
    ASSERT_TRUE(opened) << j.output();
    EXPECT_EQ(opened->number("channels"), adultChannels);
    j.shot(QStringLiteral("8-adult-category"));

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
    const auto store = j.store(QString(), {}, {}, {QStringLiteral("lock-code")});
    EXPECT_EQ(store.core.value(QStringLiteral("lock-code")), QStringLiteral("1357"));
}

}  // namespace
