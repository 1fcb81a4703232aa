// The hand-over from Search to Live TV through the real program under the test's display: a
// channel clicked among the results is the one the stand-in is asked for, in its own category,
// try after try; full screen there hides the home menu as Live TV from the menu does.
#include "journey.h"

namespace {

using journey::Journey;
using journey::Report;

struct PanelChannel {
    QString id, name, category;
};

QList<PanelChannel> panelChannels(Journey& j, QStringList* adultCategories) {
    const auto get = [&](const char* action) {
        return QJsonDocument::fromJson(
                   j.standin().get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") + QLatin1String(action)).body)
            .array();
    };
    // Lowercased first, so "Adult" and "XXX" match as well.
    const auto adult = [](const QString& text) {
        const QString f = text.toLower();
        return f.contains(QLatin1String("adult")) || f.contains(QLatin1String("xxx")) || f.contains(QLatin1String("porn"));
    };
    for (const QJsonValue& v : get("get_live_categories"))
        if (adult(v[QStringLiteral("category_name")].toString()))
            adultCategories->append(v[QStringLiteral("category_id")].toVariant().toString());
    QList<PanelChannel> out;
    for (const QJsonValue& v : get("get_live_streams")) {
        const PanelChannel c{v[QStringLiteral("stream_id")].toVariant().toString(), v[QStringLiteral("name")].toString(),
                             v[QStringLiteral("category_id")].toVariant().toString()};
        // Only a channel's own name drops it. Channels inside an adult category stay in the list,
        // because the search still shows them and the tile positions count them.
        if (!adult(c.name)) out.append(c);
    }
    return out;
}

void typeInto(Journey& j, const QString& text) {
    for (const QChar c : text) {
        j.x().type(QString(c));
        qvtest::spin(40);
    }
}

// Journey 10: Search "nova" and click each result in turn; then full screen from there.
TEST(Journeys, SearchHandsTheClickedChannelToLiveTvAndItsFullScreenHidesTheMenu) {
    auto jp = Journey::withPanelAccount(QStringLiteral("movies=30,series=8,channels=40,categories=8,seed=3"));
    Journey& j = *jp;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    QStringList adultCategories;
    const QList<PanelChannel> channels = panelChannels(j, &adultCategories);
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    // The results in the catalogue's order; those a click opens at once are tried.
    const QString text = QStringLiteral("nova");
    // found holds every matching id in catalogue order, so an index is the tile's place in the
    // search's channel row. tiles keeps only the indices outside adult categories. For example,
    // matches A, B (adult category) and C give found=[A,B,C] and tiles=[0,2], so the second try
    // clicks the third tile.
    QStringList found;
    QList<int> tiles;
    for (const PanelChannel& c : channels) {
        if (!c.name.contains(text, Qt::CaseInsensitive)) continue;
        if (!adultCategories.contains(c.category)) tiles.append(int(found.size()));
        found.append(c.id);
    }
    ASSERT_GE(tiles.size(), 2) << "the account has fewer than two channels to try";

    std::optional<Report> live;
    // Two tries, each from a fresh search, show that the hand-over repeats and does not only work
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(testing::Message() << "try " << attempt);
        const int tile = tiles[attempt];
        const QString wanted = found[tile];
        QString category;
        for (const PanelChannel& c : channels)
            if (c.id == wanted) category = c.category;
        ASSERT_TRUE(j.openMenu(journey::search)) << j.output();
        // Waits for a search report newer than those already printed, so typing starts on the
        // search screen. The wait's result is ignored, so after 5 seconds the journey goes on
        // regardless.
        const int searchesBefore = int(QString::fromStdString(j.output()).count(QStringLiteral("qv: search ")));
        qvtest::waitUntil([&] { return int(QString::fromStdString(j.output()).count(QStringLiteral("qv: search "))) > searchesBefore; }, 5000);
        j.x().pointerTo(QPoint(j.frame().center().x(), j.frame().top() + 100));
        typeInto(j, text);
        const auto results = j.waitFor(QStringLiteral("search"), [&](const Report& r) {
            return r.text("text") == text && r.rect("channel-row").isValid();
        }, 20000);
        ASSERT_TRUE(results) << j.output();
        ASSERT_EQ(results->number("channels"), found.size());
        const QRect row = results->rect("channel-row");
        // The first comma-separated part of "tile" is used as the horizontal step from one tile to
        // the next. The click lands in the middle of the chosen tile: with step 200 and tile 2, x
        // = row.x() + 450, which the assertion requires to be inside the row.
        const int step = results->text("tile").section(u',', 0, 0).toInt();
        ASSERT_LT(tile * step + step / 2, row.width()) << "the tile is off the row";
        // Marks where the media requests stood before the click, so only the requests after it are
        // checked.
        const int mediaBefore = int(j.mediaPaths().size());
        j.click(QPoint(row.x() + tile * step + step / 2, row.center().y()));
        live = j.waitFor(QStringLiteral("live"), [&](const Report& r) {
            return r.text("current") == wanted && r.rect("preview").isValid();
        }, 20000);
        ASSERT_TRUE(live) << j.output();
        EXPECT_EQ(live->text("category"), category);
        const QString stream = QStringLiteral("/live/demo/demo/") + wanted + QStringLiteral(".ts");
        ASSERT_TRUE(qvtest::waitUntil([&] {
            const QStringList paths = j.mediaPaths().mid(mediaBefore);
            return std::any_of(paths.cbegin(), paths.cend(), [&](const QString& p) { return p.endsWith(stream); });
        }, 20000))
            << j.mediaPaths().mid(mediaBefore).join(u' ').toStdString();
        // A further second, so that a late request for some other channel would still show up in
        // the check below.
        qvtest::spin(1000);
        // Only the clicked channel's stream was asked for.
        for (const QString& path : j.mediaPaths().mid(mediaBefore))
            if (path.contains(QLatin1String("/live/"))) {
                EXPECT_TRUE(path.endsWith(stream)) << path.toStdString();
            }
        j.shot(QStringLiteral("10-live-from-search-%1").arg(attempt));
    }

    // A tap on the preview: the player takes the whole window, no menu beside it.
    const QRect frame = j.frame();
    // After the loop, live is the second try's report.
    j.click(live->rect("preview").center());
    const auto full = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1 && r.rect("player").isValid(); });
    ASSERT_TRUE(full) << j.output();
    // A player whose left edge is within 2 pixels of the frame's left edge leaves no room for the
    // menu column.
    EXPECT_LE(full->rect("player").left() - frame.left(), 2) << "the menu still stands beside the full-screen player";
    qvtest::spin(1500);
    j.shot(QStringLiteral("10-full-screen-from-search"));
    // A predicate that never holds makes this a plain 500 ms pause before Escape.
    qvtest::waitUntil([] { return false; }, 500);
    j.key(XK_Escape);
    const auto back = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 0 && r.rect("preview").isValid(); });
    ASSERT_TRUE(back) << j.output();
    // A preview more than 100 pixels in from the left means the menu stands beside it again.
    EXPECT_GT(back->rect("preview").left() - frame.left(), 100);
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();
    j.shot(QStringLiteral("10-back-from-full-screen"));

    // The same full screen as Live TV from the menu gives.
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    const auto menuLive = j.waitFor(QStringLiteral("live"), [](const Report& r) {
        return r.number("fullscreen") == 0 && r.rect("preview").isValid() && r.text("current") != QLatin1String("-");
    }, 20000);
    ASSERT_TRUE(menuLive) << j.output();
    j.click(menuLive->rect("preview").center());
    const auto menuFull = j.waitFor(QStringLiteral("live"), [](const Report& r) { return r.number("fullscreen") == 1 && r.rect("player").isValid(); });
    ASSERT_TRUE(menuFull) << j.output();
    // Full screen reached from the menu must give exactly the same player rectangle as full screen
    // reached from Search.
    EXPECT_EQ(menuFull->rect("player"), full->rect("player"));

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
}

}  // namespace
