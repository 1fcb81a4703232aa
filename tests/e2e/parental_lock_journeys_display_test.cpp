// Journeys of the parental lock through the real program under the test's display, against a
// stand-in panel whose adult category comes first and holds the first live channel: what the
// program opens by itself never asks the stand-in for that category's streams or guides.
#include "journey.h"

#include <QSet>

namespace {

using journey::Journey;
using journey::Report;

bool isAdult(const QString& text) {
    const QString folded = text.toLower();
    return folded.contains(QLatin1String("adult")) || folded.contains(QLatin1String("xxx")) || folded.contains(QLatin1String("porn"));
}

// The stand-in panel's live catalogue, in its order, and the streams a tap would ask the PIN
// for outside their category (an adult category or an adult name).
struct LiveCatalogue {
    struct Channel {
        QString id, name, category;
        bool archive = false;
    };
    QList<Channel> channels;
    QStringList adultCategories;
    QSet<QString> adultStreams;

    explicit LiveCatalogue(Journey& j) {
        const auto get = [&](const char* action) {
            return QJsonDocument::fromJson(j.standin()
                                               .get(QStringLiteral("/panel/player_api.php?username=demo&password=demo&action=") +
                                                    QLatin1String(action))
                                               .body)
                .array();
        };
        for (const QJsonValue& v : get("get_live_categories"))
            if (isAdult(v[QStringLiteral("category_name")].toString()))
                adultCategories.append(v[QStringLiteral("category_id")].toVariant().toString());
        for (const QJsonValue& v : get("get_live_streams")) {
            Channel c{v[QStringLiteral("stream_id")].toVariant().toString(), v[QStringLiteral("name")].toString(),
                      v[QStringLiteral("category_id")].toVariant().toString(), v[QStringLiteral("tv_archive")].toInt() == 1};
            if (adultCategories.contains(c.category) || isAdult(c.name)) adultStreams.insert(c.id);
            channels.append(c);
        }
    }
    // The first channel of the catalogue's order a tap would open without the PIN.
    QString firstOpenable() const {
        for (const Channel& c : channels)
            if (!adultStreams.contains(c.id)) return c.id;
        return QString();
    }
};

QString streamOfPath(const QString& path) {
    if (!path.contains(QLatin1String("/live/"))) return QString();
    return path.section(u'/', -1).section(u'.', 0, 0);
}

// Journey 9: Live TV and Catch Up opened on a panel whose first live category is adult.
TEST(Journeys, LiveTvAndCatchUpOpenNothingThatAsksThePin) {
    auto jp = Journey::withPanelAccount(QStringLiteral("movies=30,series=8,channels=40,categories=8,adult-first,seed=3"));
    Journey& j = *jp;
    ASSERT_TRUE(j.ready()) << "needs xvfb-run, the stand-in and the built program";
    const LiveCatalogue panel(j);
    ASSERT_FALSE(panel.adultCategories.isEmpty());
    ASSERT_EQ(panel.channels.value(0).category, panel.adultCategories.first()) << "the first channel is not the adult category's";
    ASSERT_TRUE(j.start()) << j.output();
    ASSERT_TRUE(j.waitToSay("qv: catalogues loaded")) << j.output();
    ASSERT_TRUE(j.waitFor(QStringLiteral("menu"))) << j.output();

    // Live TV: "ALL" with its first channel that asks nothing playing; the stand-in saw no
    // stream of the adult category's first channel, nor of any other adult one.
    const QString expected = panel.firstOpenable();
    ASSERT_TRUE(j.openMenu(journey::liveTv)) << j.output();
    const auto live = j.waitFor(QStringLiteral("live"), [](const Report& r) {
        return r.text("category") == "all" && r.text("current") != "-" && r.rect("preview").isValid();
    });
    ASSERT_TRUE(live) << j.output();
    EXPECT_EQ(live->text("current"), expected);
    QStringList streams;
    ASSERT_TRUE(qvtest::waitUntil(
        [&] {
            streams.clear();
            for (const QString& path : j.mediaPaths())
                if (const QString id = streamOfPath(path); !id.isEmpty()) streams.append(id);
            return streams.contains(expected);
        },
        20000))
        << j.mediaPaths().join(u' ').toStdString();
    qvtest::spin(1500);
    j.shot(QStringLiteral("9-live-adult-first"));
    for (const QString& path : j.mediaPaths()) {
        EXPECT_FALSE(panel.adultStreams.contains(streamOfPath(path))) << path.toStdString();
    }

    // Catch Up: the adult category is listed first but not opened; no guide of its channels
    // is asked for, the next category's first channel's is.
    ASSERT_TRUE(j.openMenu(journey::catchUp)) << j.output();
    const auto catchUp = j.waitFor(QStringLiteral("catchup"), [](const Report& r) {
        return r.text("mode") == "lists" && r.text("channel") != "-" && r.number("loading") == 0;
    });
    ASSERT_TRUE(catchUp) << j.output();
    EXPECT_FALSE(panel.adultCategories.contains(catchUp->text("category"))) << catchUp->text("category").toStdString();
    EXPECT_FALSE(panel.adultStreams.contains(catchUp->text("channel")));
    QStringList guides;
    for (const QJsonObject& params : j.panelHits("get_simple_data_table")) guides.append(params.value(QStringLiteral("stream_id")).toString());
    EXPECT_TRUE(guides.contains(catchUp->text("channel"))) << guides.join(u',').toStdString();
    for (const QString& stream : guides) EXPECT_FALSE(panel.adultStreams.contains(stream)) << stream.toStdString();
    j.settledShot(QStringLiteral("9-catchup-adult-first"));

    ASSERT_TRUE(j.closeAndAnswerYes()) << j.output();
    EXPECT_EQ(j.process().exitCode(), 0);
}

}  // namespace
