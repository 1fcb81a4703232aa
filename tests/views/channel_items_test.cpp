// How channel and programme rows are drawn and what their texts are.
#include "live_views_support.h"

#include "support/scoped_time_zone.h"
#include "views/channels/widgets/channel_item.h"
#include "views/channels/widgets/program_item.h"

#include <QDir>

using namespace livetest;

namespace {

class ChannelItemsTest : public LiveViews {
protected:
    // The 10 ms spin lets pending paints finish before the grab. The file is named after
    // objectName, so each test sets one.
    static QImage grabOf(QWidget* widget) {
        qvtest::spin(10);
        QImage image = widget->grab().toImage();
        const QString folder = qEnvironmentVariable("QV_DATA_DIR") + QStringLiteral("/../tests/live-shots");
        QDir().mkpath(folder);
        image.save(folder + u'/' + widget->objectName() + QStringLiteral(".png"));
        return image;
    }
    // Share of the box's pixels in the marks' colour.
    static double accentShare(const QImage& image, const QRect& logical) {
        // The logical box is scaled to device pixels. At a ratio of 2, a 30×30 box covers 60×60
        // image pixels.
        const qreal ratio = image.devicePixelRatio();
        const QRect box(logical.topLeft() * ratio, logical.size() * ratio);
        int accent = 0, all = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x, ++all) {
                const QColor c = image.pixelColor(x, y);
                // Counts pixels with strong red, little green and a middling blue as the marks'
                // colour.
                if (c.red() > 150 && c.green() < 60 && c.blue() > 40 && c.blue() < 130) ++accent;
            }
        // An empty box gives 0 instead of dividing by zero.
        return all ? double(accent) / all : 0;
    }
};

TEST_F(ChannelItemsTest, TheSelectedRowShowsTheStreamingMarkNeverTheFavouriteOne) {
    const ChannelModelPtr liked = channel(1);
    liked->liked = true;
    auto* list = new ChannelList;
    list->setObjectName(QStringLiteral("channel_rows"));
    // The liked channel sits in rows 0 and 2, so the same channel is seen both selected and not.
    list->setChannels({liked, channel(2), liked});
    list->resize(420, 3 * ChannelItem::kRowExtent);
    root()->navigator()->push(list);
    list->setSelectedRow(0);
    const QImage image = grabOf(list);
    // Row 0: selected and liked: the 30-px streaming mark only.
    const QRect streaming = ChannelItem::markBox(list->rowRect(0), *liked, true);
    EXPECT_EQ(streaming.size(), QSize(30, 30));
    EXPECT_GT(accentShare(image, streaming), 0.2);
    // Only the size of the favourite box is checked for the selected row; the accent checks show
    // what is actually drawn there.
    const QRect favoriteWhereSelected = ChannelItem::markBox(list->rowRect(0), *liked, false);
    EXPECT_EQ(favoriteWhereSelected.size(), QSize(25, 25));
    // Row 1: neither mark; row 2: liked and not selected: the 25-px favourite mark.
    EXPECT_TRUE(ChannelItem::markBox(list->rowRect(1), *channel(2), false).isEmpty());
    // Row 1 isn't selected, so the 30-px streaming box laid over it holds no accent.
    EXPECT_EQ(accentShare(image, ChannelItem::markBox(list->rowRect(1), *liked, true)), 0.0);
    // Between the streaming mark's bars, where the heart would be, nothing is drawn.
    const QRect gap(streaming.left() + 9, streaming.top() + 13, 2, 4);
    EXPECT_EQ(accentShare(image, gap), 0.0);
    EXPECT_GT(accentShare(image, ChannelItem::markBox(list->rowRect(2), *liked, false)), 0.2);
}

TEST_F(ChannelItemsTest, TheCatchUpClockFollowsTheSetting) {
    const ChannelModelPtr archived = channel(1);
    const ChannelModelPtr plain = channel(2);
    // Preconditions on the fixture: channel 1 has catch-up and channel 2 has not.
    ASSERT_TRUE(archived->tvArchived);
    ASSERT_FALSE(plain->tvArchived);
    auto* list = new ChannelList;
    list->setObjectName(QStringLiteral("channel_rows_clock"));
    list->setChannels({archived, plain});
    list->resize(420, 2 * ChannelItem::kRowExtent);
    root()->navigator()->push(list);
    const QImage on = grabOf(list);
    // Turns the global setting off; refresh repaints the rows under it.
    globals().visibleArchiveIcon = false;
    list->refresh();
    const QImage off = grabOf(list);
    EXPECT_FALSE(ChannelItem::showsArchiveMark(*archived));
    const qreal r = on.devicePixelRatio();
    // Row crops are taken in device pixels so the before and after images compare exactly.
    const QRect row0(QPoint(0, 0), list->rowRect(0).size() * r);
    const QRect row1(QPoint(0, int(list->rowRect(1).top() * r)), list->rowRect(1).size() * r);
    EXPECT_NE(on.copy(row0), off.copy(row0));  // the clock went
    EXPECT_EQ(on.copy(row1), off.copy(row1));  // nothing to hide there
}

TEST_F(ChannelItemsTest, ProgrammeRowTimesInTheClockSetting) {
    // The time zone is restored when `zone` leaves scope.
    qvtest::ScopedTimeZone zone("Europe/Berlin");
    ProgramModel program;
    program.startTimestamp = QStringLiteral("1715968800");  // 2024-05-17 20:00 in Berlin
    program.stopTimestamp = QStringLiteral("1715972400");   // an hour later
    program.title = QStringLiteral("TmV3cyBhdCA4");          // "News at 8"
    const struct {
        const char* pattern;
        const char* times;
    } cases[] = {{"HH:mm", "20:00 - 21:00"}, {"hh:mm AP", "08:00 PM - 09:00 PM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const ProgramItem::Texts texts = ProgramItem::textsOf(program, TimeFormat(QString::fromLatin1(c.pattern)));
        EXPECT_EQ(texts.times, c.times);
        EXPECT_EQ(texts.title, "News at 8");
    }
    // A title that is not base64 is shown as the guide sent it; a time that is no number is left out.
    program.title = QStringLiteral("Plain title!");
    // A stop time of "null" is no number, so only the start time appears, as "20:00 - ".
    program.stopTimestamp = QStringLiteral("null");
    const ProgramItem::Texts odd = ProgramItem::textsOf(program, TimeFormat(QStringLiteral("HH:mm")));
    EXPECT_EQ(odd.title, "Plain title!");
    EXPECT_EQ(odd.times, "20:00 - ");

    // The list reads the setting; a tap reports the row's programme.
    getIt().get<StorageRepository>().saveCoreData(QStringLiteral("time-format"), QStringLiteral("24-hour"));
    auto* list = new ProgramList;
    list->setObjectName(QStringLiteral("programme_rows"));
    auto first = std::make_shared<ProgramModel>();
    first->startTimestamp = QStringLiteral("1715968800");
    first->stopTimestamp = QStringLiteral("1715972400");
    first->title = QStringLiteral("TmV3cyBhdCA4");
    // Copies the first programme's times and gives it a new title.
    auto second = std::make_shared<ProgramModel>(*first);
    second->title = QStringLiteral("TGF0ZSBuaWdodCB3aXRoIGEgdGl0bGUgdGhhdCBkb2VzIG5vdCBmaXQgaW4gdGhlIHJvdyBhdCBhbGw=");
    list->setPrograms({first, second});
    list->setCurrentRow(0);
    list->resize(380, 2 * ProgramItem::rowExtent());
    root()->navigator()->push(list);
    EXPECT_EQ(list->textsAt(0)->times, "20:00 - 21:00");
    const QImage image = grabOf(list);
    // The current row 0 carries accent pixels; row 1 has none.
    EXPECT_GT(accentShare(image, list->rowRect(0)), 0.01);
    EXPECT_EQ(accentShare(image, list->rowRect(1)), 0.0);
    QList<ProgramModelPtr> taps;
    QObject::connect(list, &ProgramList::programTapped, [&](const ProgramModelPtr& p) { taps.append(p); });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(1).center());
    // The tap reports the very shared pointer given for row 1.
    EXPECT_EQ(taps, QList<ProgramModelPtr>{second});
}

}  // namespace
