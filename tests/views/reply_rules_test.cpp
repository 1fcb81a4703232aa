// What the catch-up screen works out without a window: the days of a guide and the grid of a
// day, the duration texts, and which categories and channels its lists hold.
#include "support/scoped_time_zone.h"
#include "support/test_support.h"

#include "views/reply/reply_channels.h"
#include "views/reply/reply_days.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

ProgramModelPtr programme(const QString& id, qint64 start, qint64 stop) {
    auto p = std::make_shared<ProgramModel>();
    p->id = id;
    p->startTimestamp = QString::number(start);
    p->stopTimestamp = QString::number(stop);
    p->hasArchive = true;
    return p;
}

qint64 at(const char* deviceLocal) {
    return QDateTime::fromString(QString::fromLatin1(deviceLocal), QStringLiteral("yyyy-MM-dd HH:mm")).toSecsSinceEpoch();
}

QStringList ids(const QList<ProgramModelPtr>& programs) {
    QStringList out;
    for (const ProgramModelPtr& p : programs) out.append(p->id);
    return out;
}

// Days come in the order of their first programme in the guide, not sorted, and a day is the
// device's date of the start: 23:30 to 00:30 belongs to the day it starts on.
TEST(ReplyDaysTest, DaysInGuideOrderAndTheGridOfADay) {
    qvtest::ScopedTimeZone zone("Europe/Berlin");
    const QList<ProgramModelPtr> guide{
        programme("a", at("2024-05-17 20:00"), at("2024-05-17 21:00")),
        programme("b", at("2024-05-17 23:30"), at("2024-05-18 00:30")),
        programme("c", at("2024-05-16 22:00"), at("2024-05-16 23:00")),
        programme("d", at("2024-05-18 06:00"), at("2024-05-18 07:00")),
        programme("e", at("2024-05-16 23:00"), at("2024-05-17 01:00")),
    };
    const auto split = ReplyDays::split(guide);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->days, (QStringList{"2024-05-17", "2024-05-16", "2024-05-18"}));
    EXPECT_EQ(ids(ReplyDays::programsOf(guide, *split, 0)), (QStringList{"a", "b"}));
    EXPECT_EQ(ids(ReplyDays::programsOf(guide, *split, 1)), (QStringList{"c", "e"}));

    EXPECT_EQ(ReplyDays::initialDay(split->days, QDate(2024, 5, 18)), 2);
    EXPECT_EQ(ReplyDays::initialDay(split->days, QDate(2024, 5, 20)), 0);  // today not among them

    // At 00:10 on the 18th, "b" (from the 17th) is still on: the grid the channel opens on
    // holds it beside the 18th's own, in guide order; the bare day does not.
    const qint64 now = at("2024-05-18 00:10");
    EXPECT_EQ(ids(ReplyDays::programsOf(guide, *split, 2, now)), (QStringList{"b", "d"}));
    EXPECT_EQ(ids(ReplyDays::programsOf(guide, *split, 2)), (QStringList{"d"}));
    // Running means strictly inside: a programme starting at that very second is not.
    EXPECT_EQ(ids(ReplyDays::programsOf(guide, *split, 1, at("2024-05-17 20:00"))), (QStringList{"c", "e"}));

    // A start that is no number leaves the guide unshown, not a half-grouped one.
    QList<ProgramModelPtr> broken = guide;
    broken[3]->startTimestamp = QStringLiteral("null");
    EXPECT_FALSE(ReplyDays::split(broken));
}

// The same instants fall on other days in another zone of the device.
TEST(ReplyDaysTest, TheDayIsTheDevicesDate) {
    const qint64 start = QDateTime(QDate(2024, 5, 16), QTime(23, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const ProgramModelPtr p = programme("x", start, start + 3600);
    const struct {
        const char* zone;
        const char* day;
    } cases[] = {{"UTC", "2024-05-16"}, {"Asia/Tokyo", "2024-05-17"}, {"America/New_York", "2024-05-16"}, {"Pacific/Kiritimati", "2024-05-17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        qvtest::ScopedTimeZone zone(c.zone);
        EXPECT_EQ(ReplyDays::dayOf(*p).value_or(QString()), QString::fromLatin1(c.day));
    }
}

// Days one hour short or long, and one that begins at 01:00, still end at their midnights.
TEST(ReplyDaysTest, DaysAcrossDaylightSavingChanges) {
    const struct {
        const char* zone;
        QList<const char*> starts;  // device-local
        QStringList days;
        QVector<int> dayOfProgram;
    } cases[] = {
        {"Europe/Berlin", {"2024-03-30 23:30", "2024-03-31 00:30", "2024-03-31 03:30", "2024-03-31 23:59", "2024-04-01 00:00"},
         {"2024-03-30", "2024-03-31", "2024-04-01"}, {0, 1, 1, 1, 2}},
        {"Europe/Berlin", {"2024-10-27 00:10", "2024-10-27 23:50", "2024-10-28 00:10", "2024-10-26 23:50"},
         {"2024-10-27", "2024-10-28", "2024-10-26"}, {0, 0, 1, 2}},
        {"America/Santiago", {"2024-09-07 23:30", "2024-09-08 01:00", "2024-09-08 23:30", "2024-09-09 00:15"},
         {"2024-09-07", "2024-09-08", "2024-09-09"}, {0, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        qvtest::ScopedTimeZone zone(c.zone);
        QList<ProgramModelPtr> guide;
        for (const char* start : c.starts) guide.append(programme(QString::fromLatin1(start), at(start), at(start) + 600));
        const auto split = ReplyDays::split(guide);
        ASSERT_TRUE(split);
        EXPECT_EQ(split->days, c.days);
        EXPECT_EQ(split->dayOfProgram, c.dayOfProgram);
    }
}

TEST(ReplyDaysTest, DurationTexts) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{5400, "1h 30min"}, {2700, "45min"}, {7200, "2h "}, {59, ""}, {60, "1min"}, {3661, "1h 1min"}, {0, ""}, {-600, ""}};
    for (const auto& c : cases) EXPECT_EQ(ReplyDays::durationText(1000, 1000 + c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    ProgramModel unreadable;
    EXPECT_EQ(ReplyDays::durationText(unreadable), QString());
}

CategoryModelPtr category(const char* id, const char* title) {
    auto c = std::make_shared<CategoryModel>();
    c->id = QString::fromLatin1(id);
    c->title = QString::fromLatin1(title);
    return c;
}

ChannelModelPtr channel(const char* id, const char* categoryId, bool archive) {
    auto c = std::make_shared<ChannelModel>();
    c->id = QString::fromLatin1(id);
    c->title = c->id;
    c->categoryId = QString::fromLatin1(categoryId);
    c->tvArchived = archive;
    return c;
}

// Only categories with a channel with catch-up, never the fixed ones and never a hidden one;
// the channels with catch-up of a category in the catalogue's order.
TEST(ReplyChannelsTest, CategoriesAndChannelsWithCatchUp) {
    const QList<CategoryModelPtr> categories{category("recent", ""), category("all", ""),  category("favorites", ""),
                                             category("10", "News"), category("11", "Sports"), category("12", "Kids"),
                                             category("13", "Films")};
    const QList<ChannelModelPtr> channels{channel("1", "10", false), channel("2", "11", true), channel("3", "10", true),
                                          channel("4", "12", false), channel("5", "10", true), channel("6", "13", true),
                                          channel("7", "99", true)};
    const struct {
        QStringList locked;
        QStringList shown;
    } cases[] = {
        {{}, {"10", "11", "13"}},
        {{"11"}, {"10", "13"}},
        {{"10", "11", "13"}, {}},
        {{"12"}, {"10", "11", "13"}},  // hiding one without catch-up changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locked.join(u',').toStdString());
        QStringList shown;
        for (const CategoryModelPtr& category : ReplyChannels::categories(categories, channels, c.locked)) shown.append(category->id);
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(ReplyChannels::channelRows(channels, QStringLiteral("10")), (QList<int>{2, 4}));
    EXPECT_EQ(ReplyChannels::channelRows(channels, QStringLiteral("12")), QList<int>{});
    EXPECT_EQ(ReplyChannels::channelRows(channels, QStringLiteral("all")), QList<int>{});
    EXPECT_TRUE(ReplyChannels::categories(categories, {}, {}).isEmpty());
}

}  // namespace
