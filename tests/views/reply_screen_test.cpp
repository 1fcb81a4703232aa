// The catch-up screen inside the home screen and as the live screen's EPG page, over the
// loopback panel's live catalogue (channels 1 "BBC News" in News and 6 "Cartoon Time" in Kids
// have catch-up), guides written per test, and fake media players.
#include "live_views_support.h"

#include "platform/ui/page_route.h"
#include "platform/ui/toast_overlay.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/lock_input_widget.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/tab_strip.h"
#include "shared/widgets/yes_no_dialog_view.h"
#include "support/scoped_time_zone.h"
#include "views/reply/reply_screen.h"
#include "views/reply/widgets/reply_program_detail.h"
#include "views/reply/widgets/reply_program_grid.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/home_menu_view.h"
#include "views/widgets/title_bar_area.h"

#include <QTimeZone>

using namespace livetest;

namespace {

// A zone of the device in which it is around noon now, so that "today", "yesterday" and a
// programme running now mean the same all through a test, whenever it runs.
QByteArray noonZone(int* hoursAhead = nullptr) {
    const int utcHour = QDateTime::currentDateTimeUtc().time().hour();
    const int ahead = 12 - utcHour;  // -11 .. 12
    if (hoursAhead) *hoursAhead = ahead;
    // Etc/GMT-N is N hours ahead of UTC.
    return ahead == 0 ? QByteArray("UTC") : QByteArray("Etc/GMT") + (ahead > 0 ? "-" : "+") + QByteArray::number(std::abs(ahead));
}

class ReplyScreenTest : public LiveViews {
protected:
    struct Entry {
        QString id;
        qint64 start;
        qint64 stop;
        bool archive = true;
        QString title;  // plain; sent in base64
    };

    void SetUp() override {
        zone_.emplace(noonZone(&hoursAhead_).constData());
        panelZone = QTimeZone(hoursAhead_ * 3600);  // the device's, unless a test says otherwise
        LiveViews::SetUp();
        if (HasFatalFailure()) return;
        server->route("GET", "/player_api.php", [this](const LoopbackServer::Hit& hit) {
            const QUrlQuery query(QString::fromLatin1(hit.query));
            const int stream = query.queryItemValue(QStringLiteral("stream_id")).toInt();
            if (query.queryItemValue(QStringLiteral("action")) != QLatin1String("get_simple_data_table") || !guides.contains(stream))
                return answer(hit);
            guideRequests.append(stream);
            LoopbackServer::Reply reply;
            reply.status = guideStatus.value(stream, 200);
            reply.body = guideReply(guides[stream]);
            reply.delayMs = guideDelayMs.value(stream, 0);
            return reply;
        });
        HomeContentScreens::setFactory(HomeContentScreens::Kind::catchUp, [](const HomeContentScreens::Args&) { return new ReplyScreen; });
        ChannelsScreen::setCatchUpPage([](const ChannelModelPtr& c) { return new ReplyScreen(c); });
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("time-format"), QStringLiteral("24-hour"));
    }
    void TearDown() override {
        ChannelsScreen::setCatchUpPage({});
        LiveViews::TearDown();
        zone_.reset();
    }

    // The guide as the panel writes it: local times of its own zone.
    QByteArray guideReply(const QList<Entry>& entries) const {
        QByteArray listings = "[";
        for (const Entry& e : entries) {
            if (listings.size() > 1) listings += ',';
            const auto local = [&](qint64 s) {
                return QDateTime::fromSecsSinceEpoch(s, panelZone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            };
            listings += QStringLiteral(R"({"id":"%1","title":"%2","start":"%3","end":"%4","description":"%5","has_archive":%6})")
                            .arg(e.id, QString::fromLatin1(e.title.toUtf8().toBase64()), local(e.start), local(e.stop),
                                 QString::fromLatin1(("About " + e.title).toUtf8().toBase64()))
                            .arg(e.archive ? 1 : 0)
                            .toUtf8();
        }
        return R"({"epg_listings":)" + listings + "]}";
    }

    // Device-local instants: a day relative to today, at a clock time.
    static qint64 on(int dayOffset, int hour, int minute = 0) {
        return QDateTime(QDate::currentDate().addDays(dayOffset), QTime(hour, minute)).toSecsSinceEpoch();
    }
    static QString day(int dayOffset) { return QDate::currentDate().addDays(dayOffset).toString(QStringLiteral("yyyy-MM-dd")); }

    // Two days of recordings of BBC News (the guide's order puts yesterday's first), a
    // programme from last night still on, one without a recording, and one for tomorrow.
    void standardGuide() {
        guides[1] = {
            {QStringLiteral("y1"), on(-1, 18), on(-1, 19), true, QStringLiteral("Evening News")},
            {QStringLiteral("y2"), on(-1, 19), on(-1, 20, 30), true, QStringLiteral("Panorama")},
            {QStringLiteral("night"), on(-1, 23), on(0, 23, 30), true, QStringLiteral("All Night Long")},
            {QStringLiteral("t1"), on(0, 6), on(0, 7), true, QStringLiteral("Breakfast")},
            {QStringLiteral("t0"), on(0, 7), on(0, 8), false, QStringLiteral("Not Recorded")},
            {QStringLiteral("t2"), on(0, 8), on(0, 8, 45), true, QStringLiteral("Weather")},
            {QStringLiteral("m1"), on(1, 9), on(1, 10), true, QStringLiteral("Tomorrow")},
        };
    }

    ReplyScreen* openCatchUp() {
        home = new HomeScreen;
        root()->navigator()->replaceAll(home);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root()));
        home->onClick(HomeMenuView::catchUp);
        EXPECT_TRUE(qvtest::waitUntil([&] { return qobject_cast<ReplyScreen*>(home->contentView()) != nullptr; }, 3000));
        auto* screen = qobject_cast<ReplyScreen*>(home->contentView());
        if (screen) {
            EXPECT_TRUE(qvtest::waitUntil([&] { return !screen->needsRefresh(); }, 3000));
            waitForPrograms(screen);
        }
        return screen;
    }
    static void waitForPrograms(ReplyScreen* screen) {
        ASSERT_TRUE(qvtest::waitUntil([&] { return !screen->isLoading(); }, 5000));
        qvtest::spin(5);
    }
    static QStringList ids(const QList<ProgramModelPtr>& programs) {
        QStringList out;
        for (const ProgramModelPtr& p : programs) out.append(p->id);
        return out;
    }
    static QStringList titlesOf(const QList<ChannelModelPtr>& channels) {
        QStringList out;
        for (const ChannelModelPtr& c : channels) out.append(c->title);
        return out;
    }
    static QStringList categoryIds(const ReplyScreen& screen) {
        QStringList out;
        for (const CategoryModelPtr& c : screen.categories()) out.append(c->id);
        return out;
    }
    static void clickTab(TabStrip* tabs, int index) {
        QTest::mouseClick(tabs->row(), Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        qvtest::spin(5);
    }
    // The page that plays, once open; its channel player.
    static ChannelPlayer* playerOf(const ReplyScreen& screen) {
        QWidget* page = screen.playerPage().page();
        return page ? page->findChild<ChannelPlayer*>() : nullptr;
    }
    ChannelPlayer* play(ReplyScreen* screen, int tile) {
        clickRow(screen->grid(), tile);
        EXPECT_TRUE(qvtest::waitUntil([&] { return playerOf(*screen) != nullptr; }, 2000));
        qvtest::spin(5);
        return playerOf(*screen);
    }
    static QString startOf(const QString& url) { return QUrlQuery(QUrl(url)).queryItemValue(QStringLiteral("start")); }

    std::optional<qvtest::ScopedTimeZone> zone_;
    int hoursAhead_ = 0;
    QTimeZone panelZone;
    QHash<int, QList<Entry>> guides;
    QHash<int, int> guideStatus;
};

// Lists mode: the categories with catch-up channels (never the fixed ones, never one without),
// their channels with catch-up, the first channel's recordings grouped by day, today's grid
// first with the programme still running from last night, the detail of the highlighted tile.
TEST_F(ReplyScreenTest, ListsTheChannelsWithCatchUpAndTheirDaysOfRecordings) {
    standardGuide();
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->isSingleChannel());
    EXPECT_EQ(screen->titleLabel()->text(), "Catch Up");
    EXPECT_FALSE(screen->frame()->titleBar());
    EXPECT_EQ(categoryIds(*screen), (QStringList{"10", "13"}));
    EXPECT_EQ(screen->categoryList()->selectedRow(), 0);
    EXPECT_EQ(screen->categoryList()->highlightedRow(), 0);
    EXPECT_EQ(titlesOf(screen->channels()), QStringList{"BBC News"});
    EXPECT_EQ(screen->channelList()->selectedRow(), 0);
    ASSERT_TRUE(screen->selectedChannel());
    EXPECT_EQ(screen->selectedChannel()->id, "1");
    EXPECT_EQ(screen->channelTitle()->text(), "BBC News");
    EXPECT_EQ(guideRequests, QList<int>{1});

    // Only recordings; days in the order of their first programme; today's tab first shown.
    EXPECT_EQ(ids(screen->programs()), (QStringList{"y1", "y2", "night", "t1", "t2", "m1"}));
    EXPECT_EQ(screen->days(), (QStringList{day(-1), day(0), day(1)}));
    EXPECT_EQ(screen->dayTabs()->labels(), screen->days());
    EXPECT_EQ(screen->selectedDayIndex(), 1);
    EXPECT_EQ(screen->dayTabs()->currentIndex(), 1);
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"night", "t1", "t2"}));
    EXPECT_EQ(screen->grid()->size(), 3);
    EXPECT_EQ(screen->grid()->columns(), ReplyScreen::kListsColumns);
    EXPECT_TRUE(screen->daysView()->isVisible());
    // The player's programme list is the grid's.
    EXPECT_EQ(content()->state().programs, screen->shownPrograms());
    EXPECT_EQ(content()->state().selectedProgramIndex, -1);

    // The first tile is highlighted and described.
    EXPECT_EQ(screen->highlightedProgramIndex(), 0);
    EXPECT_EQ(screen->grid()->selectedRow(), 0);
    ASSERT_TRUE(screen->detail()->isVisible());
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const auto dated = [&](qint64 s) { return us.toString(QDateTime::fromSecsSinceEpoch(s), QStringLiteral("MMM dd . HH:mm")); };
    EXPECT_EQ(screen->detail()->texts().title, "All Night Long");
    EXPECT_EQ(screen->detail()->texts().description, "About All Night Long");
    EXPECT_EQ(screen->detail()->texts().start, dated(on(-1, 23)));
    EXPECT_EQ(screen->detail()->texts().end, dated(on(0, 23, 30)));
    EXPECT_EQ(screen->detail()->texts().duration, "24h 30min");

    // The mouse over a tile describes it without playing it.
    const QRect weather = screen->grid()->rowRect(2);
    QTest::mouseMove(screen->grid()->viewport(), weather.center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->highlightedProgramIndex() == 2; }, 1000));
    EXPECT_EQ(screen->grid()->selectedRow(), 2);
    EXPECT_EQ(screen->detail()->texts().title, "Weather");
    EXPECT_EQ(screen->detail()->texts().duration, "45min");
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_EQ(content()->state().selectedProgramIndex, -1);

    // Yesterday's tab shows yesterday's; today's tab again no longer holds last night's.
    QTest::mouseMove(screen->dayTabs()->row(), screen->dayTabs()->tabRect(0).center());
    clickTab(screen->dayTabs(), 0);
    EXPECT_EQ(screen->selectedDayIndex(), 0);
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"y1", "y2", "night"}));
    EXPECT_EQ(screen->highlightedProgramIndex(), 0);
    EXPECT_EQ(screen->detail()->texts().title, "Evening News");
    EXPECT_EQ(content()->state().programs, screen->shownPrograms());
    clickTab(screen->dayTabs(), 1);
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"t1", "t2"}));
    EXPECT_EQ(ids(screen->grid()->programs()), (QStringList{"t1", "t2"}));

    // Another category: its channel and its guide (the panel's default one here).
    clickRow(screen->categoryList(), 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel()->id == "6"; }, 2000));
    EXPECT_EQ(screen->selectedCategoryIndex(), 1);
    EXPECT_EQ(titlesOf(screen->channels()), QStringList{"Cartoon Time"});
    EXPECT_EQ(content()->state().selectedChannelCategoryIndex, 1);
    waitForPrograms(screen);
    EXPECT_EQ(guideRequests, (QList<int>{1, 6}));
    EXPECT_EQ(ids(screen->programs()), (QStringList{"600", "601"}));  // the two with a recording
    // Picking the channel moves the focus frame off the category.
    clickRow(screen->channelList(), 0);
    EXPECT_FALSE(screen->isCategoryFocused());
    EXPECT_EQ(screen->categoryList()->highlightedRow(), -1);
}

// The guide comes in the panel's local times, ten hours off the device's: the days are the
// device's dates, the tiles its clock, and the catch-up address the panel's clock again.
TEST_F(ReplyScreenTest, DaysFollowTheDevicesZoneNotThePanels) {
    const int panelAhead = hoursAhead_ + 10 <= 14 ? 10 : -10;
    panelZone = QTimeZone((hoursAhead_ + panelAhead) * 3600);
    // What the panel login measures: its true time minus its local time read as the device's.
    globals().serverTimeOffset = -panelAhead * 3600;
    guides[1] = {
        {QStringLiteral("a"), on(-1, 20), on(-1, 21), true, QStringLiteral("A")},
        {QStringLiteral("b"), on(0, 1), on(0, 2), true, QStringLiteral("B")},
        {QStringLiteral("c"), on(0, 10), on(0, 11), true, QStringLiteral("C")},
        {QStringLiteral("d"), on(0, 16), on(0, 17), true, QStringLiteral("D")},
    };
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    // By the panel's dates these would be split otherwise (+10: a, b, c on one day and d on the
    // next; -10: a and b on one day, c and d on the next).
    EXPECT_EQ(screen->days(), (QStringList{day(-1), day(0)}));
    EXPECT_EQ(screen->selectedDayIndex(), 1);
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"b", "c", "d"}));
    EXPECT_EQ(screen->detail()->texts().start.right(5), "01:00");

    ChannelPlayer* player = play(screen, 1);  // "c", 10:00 on the device's clock
    ASSERT_TRUE(player);
    const QStringList urls = opened(*players.last());
    ASSERT_EQ(urls.size(), 1);
    const QString panelClock =
        QDateTime::fromSecsSinceEpoch(on(0, 10), panelZone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    EXPECT_EQ(startOf(urls[0]), panelClock);
    EXPECT_TRUE(urls[0].endsWith("&duration=60"));
    globals().serverTimeOffset = 0;
}

// When today is not among the days, the first day is shown: on opening, after a channel
// change and after a category change alike.
TEST_F(ReplyScreenTest, WithoutTodayTheFirstDayIsShown) {
    channel(9)->tvArchived = true;  // "abc news", News: two channels with catch-up there
    guides[1] = {{QStringLiteral("p"), on(-3, 9), on(-3, 10)}, {QStringLiteral("q"), on(-2, 9), on(-2, 10)}};
    guides[9] = {{QStringLiteral("r"), on(-4, 9), on(-4, 10)}, {QStringLiteral("s"), on(-5, 9), on(-5, 10)}};
    guides[6] = {{QStringLiteral("u"), on(-2, 9), on(-2, 10)}, {QStringLiteral("v"), on(-1, 9), on(-1, 10)}};
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    EXPECT_EQ(titlesOf(screen->channels()), (QStringList{"BBC News", "abc news"}));
    EXPECT_EQ(screen->days(), (QStringList{day(-3), day(-2)}));
    EXPECT_EQ(screen->selectedDayIndex(), 0);
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"p"});

    clickTab(screen->dayTabs(), 1);
    clickRow(screen->channelList(), 1);
    waitForPrograms(screen);
    EXPECT_EQ(screen->selectedChannel()->id, "9");
    EXPECT_EQ(screen->days(), (QStringList{day(-4), day(-5)}));
    EXPECT_EQ(screen->selectedDayIndex(), 0);
    EXPECT_EQ(screen->dayTabs()->currentIndex(), 0);
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"r"});

    clickTab(screen->dayTabs(), 1);
    clickRow(screen->categoryList(), 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel()->id == "6"; }, 2000));
    waitForPrograms(screen);
    EXPECT_EQ(screen->selectedDayIndex(), 0);
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"u"});
}

// A guide that comes late, for a channel no longer selected, is dropped; so is one of the same
// channel asked for before a category switch.
TEST_F(ReplyScreenTest, ALateGuideIsNotMixedIn) {
    channel(9)->tvArchived = true;
    guides[1] = {{QStringLiteral("one"), on(0, 8), on(0, 9)}};
    guides[9] = {{QStringLiteral("nine"), on(0, 8), on(0, 9)}};
    guides[6] = {{QStringLiteral("six"), on(0, 8), on(0, 9)}};
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    ASSERT_EQ(ids(screen->shownPrograms()), QStringList{"one"});

    guideDelayMs[1] = 600;
    clickRow(screen->channelList(), 1);  // abc news, answered at once
    clickRow(screen->channelList(), 0);  // BBC News again, late
    clickRow(screen->channelList(), 1);
    waitForPrograms(screen);
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"nine"});
    qvtest::spin(900);  // both late guides of BBC News have come by now
    EXPECT_EQ(screen->selectedChannel()->id, "9");
    EXPECT_EQ(ids(screen->programs()), QStringList{"nine"});
    EXPECT_EQ(ids(content()->state().programs), QStringList{"nine"});

    // A category switch while its first channel's guide is on its way, then back.
    guideDelayMs[6] = 600;
    clickRow(screen->categoryList(), 1);
    clickRow(screen->categoryList(), 0);
    waitForPrograms(screen);
    qvtest::spin(900);
    EXPECT_EQ(screen->selectedChannel()->id, "1");
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"one"});
}

// A tap plays the programme in a full page: the catch-up address of that programme, through
// the player's own player; a double tap opens one page; previous and next step through the
// day; a rebuild of a paused recording does not start it again; Back closes the page, clears
// the live search and selection, and releases the player once, after its bar stopped.
TEST_F(ReplyScreenTest, ATapPlaysTheRecordingAndBackReleasesItsPlayerOnce) {
    standardGuide();
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    const int made = int(players.made.size());
    // Twice quickly: one page.
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, screen->grid()->rowRect(1).center());
    QTest::mouseClick(screen->grid()->viewport(), Qt::LeftButton, Qt::NoModifier, screen->grid()->rowRect(1).center());
    ASSERT_TRUE(qvtest::waitUntil([&] { return playerOf(*screen) != nullptr; }, 2000));
    qvtest::spin(80);
    EXPECT_EQ(root()->navigator()->depth(), 2);
    ASSERT_EQ(int(players.made.size()), made + 1);
    ChannelPlayer* player = playerOf(*screen);
    EXPECT_TRUE(player->isProgrammeMode());
    EXPECT_TRUE(player->ownsPlayer());
    EXPECT_EQ(players.buffers.last(), MediaPlayerConfiguration::kDefaultBufferSize);
    EXPECT_FALSE(player->controlBar()->isPreview());
    EXPECT_EQ(content()->state().selectedProgramIndex, 1);
    auto* media = static_cast<WatchedPlayer*>(player->player());
    const QString breakfast = QDateTime::fromSecsSinceEpoch(on(0, 6)).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    EXPECT_EQ(opened(*media), QStringList{"http://panel.example/streaming/timeshift.php?username=u&password=p&stream=1&start=" +
                                          breakfast + "&duration=60"});

    // Within the day shown: next is "Weather", then nothing more; previous goes back to the
    // programme still running from last night, the grid's first.
    player->controlBar()->onSkip(true);
    EXPECT_EQ(content()->state().selectedProgramIndex, 2);
    player->controlBar()->onSkip(true);
    EXPECT_EQ(content()->state().selectedProgramIndex, 2);
    player->controlBar()->onSkip(false);
    player->controlBar()->onSkip(false);
    EXPECT_EQ(content()->state().selectedProgramIndex, 0);
    QStringList urls = opened(*media);
    ASSERT_EQ(urls.size(), 4);
    EXPECT_TRUE(urls[1].endsWith("&duration=45"));
    EXPECT_EQ(startOf(urls[3]), QDateTime::fromSecsSinceEpoch(on(-1, 23)).toString(QStringLiteral("yyyy-MM-dd:HH-mm")));

    // Paused, then rebuilt by the drawer's choices: the same recording goes on where it was.
    player->controlBar()->playOrPause();
    player->controlBar()->chooseSubtitleSize(60);
    player->controlBar()->chooseAspect(1);
    EXPECT_EQ(opened(*media).size(), 4);
    EXPECT_FALSE(media->calls.contains(QStringLiteral("seek 0")));

    // Back, with the live search and selection set meanwhile.
    content()->selectChannel(false, 2);
    content()->searchTitle(true, QStringLiteral("news"));
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().searchTitle == "news"; }, 2000));
    QPointer<PlayerControlBar> bar = player->controlBar();
    int disposals = 0;
    bool barTicking = true;
    media->onDispose = [&] {
        ++disposals;
        barTicking = bar && bar->isWatchdogRunning();
    };
    QPointer<QWidget> page = screen->playerPage().page();
    bar->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_TRUE(qvtest::waitUntil([&] { return content()->state().searchTitle.isEmpty(); }, 2000));
    EXPECT_FALSE(page);
    EXPECT_FALSE(screen->playerPage().isOpen());
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_EQ(home->contentView(), screen);
    EXPECT_EQ(disposals, 1);
    EXPECT_FALSE(barTicking);
    EXPECT_EQ(content()->state().searchTitle, "");
    EXPECT_EQ(content()->state().selectedChannelIndex, -1);
    EXPECT_EQ(content()->state().selectedChannelCategoryIndex, -1);
    // The grid is still the day's, and a tap opens a page again, whose keys are the player's:
    // Escape asks whether to stop, and Yes leaves.
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"night", "t1", "t2"}));
    QTest::mouseMove(screen->grid()->viewport(), screen->grid()->rowRect(2).center());
    ChannelPlayer* again = play(screen, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(root()->navigator()->depth(), 2);
    qvtest::spin(80);
    EXPECT_EQ(QApplication::focusWidget(), again->controlBar());
    qvtest::ViewsHarness::key(Qt::Key_Escape);
    ASSERT_TRUE(again->controlBar()->stopQuestion().isOpen());
    QWidget* dialog = again->controlBar()->stopQuestion().page();
    auto* question = qobject_cast<YesNoDialogView*>(dialog) ? qobject_cast<YesNoDialogView*>(dialog) : dialog->findChild<YesNoDialogView*>();
    ASSERT_TRUE(question);
    qvtest::ViewsHarness::click(question->yesButton());
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_FALSE(screen->playerPage().isOpen());
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_FALSE(home->isExitAsked());
}

// The player page closes through its own handle: a dialog over it stays, and the page under
// it (the home screen) is never closed in its place.
TEST_F(ReplyScreenTest, BackClosesThePlayerPageNotWhatLiesOverIt) {
    standardGuide();
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    ChannelPlayer* player = play(screen, 0);
    ASSERT_TRUE(player);
    const PageHandle dialog = root()->navigator()->showDialog(new QWidget);
    ASSERT_EQ(root()->navigator()->depth(), 3);
    player->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_FALSE(screen->playerPage().isOpen());
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(root()->navigator()->depth(), 2);
    EXPECT_EQ(root()->navigator()->routes().first()->content(), home);
    dialog.close();
}

// An adult category asks the PIN before it is opened (a wrong one opens nothing); a PIN prompt
// still open when the screen goes (another menu entry) goes with it, the home screen stays.
TEST_F(ReplyScreenTest, AnAdultCategoryAsksThePinAndItsPromptGoesWithTheScreen) {
    channel(5)->tvArchived = true;  // "Late Show", Adult Night
    guides[5] = {{QStringLiteral("late"), on(0, 1), on(0, 2), true, QStringLiteral("Late")}};
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    ASSERT_EQ(categoryIds(*screen), (QStringList{"10", "12", "13"}));
    const auto prompt = [&] { return root()->navigator()->topPage()->findChild<PinCodeWidget*>(); };
    const auto enter = [&](const QString& pin) {
        prompt()->input()->field()->setText(pin);
        prompt()->checkPin();
        qvtest::ViewsHarness::flushDeletes();
        qvtest::spin(5);
    };
    clickRow(screen->categoryList(), 1);
    ASSERT_TRUE(prompt());
    enter(QStringLiteral("0000"));
    ASSERT_TRUE(prompt());
    EXPECT_EQ(screen->selectedCategoryIndex(), 0);
    EXPECT_EQ(guideRequests, QList<int>{1});
    enter(QString::fromLatin1(UtilRepository::kDefaultPin));
    EXPECT_EQ(root()->navigator()->depth(), 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel()->id == "5"; }, 2000));
    waitForPrograms(screen);
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"late"});

    clickRow(screen->categoryList(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel()->id == "1"; }, 2000));
    clickRow(screen->categoryList(), 1);
    ASSERT_TRUE(prompt());
    ASSERT_EQ(root()->navigator()->depth(), 2);
    QPointer<ReplyScreen> gone(screen);
    home->onClick(HomeMenuView::liveTv);
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_TRUE(qvtest::waitUntil([&] { return !gone; }, 2000));
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_FALSE(prompt());
    EXPECT_EQ(root()->navigator()->routes().first()->content(), home);
}

// A tile whose programme has no recording shows the message and opens nothing; the next tap
// on a recorded one plays.
TEST_F(ReplyScreenTest, ATileWithoutRecordingOnlySaysSo) {
    standardGuide();
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    screen->shownPrograms()[1]->hasArchive = false;
    clickRow(screen->grid(), 1);
    qvtest::spin(100);
    EXPECT_EQ(root()->navigator()->toasts()->currentText(), "Unavailable to play the program");
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_TRUE(play(screen, 2));
}

// The live screen's EPG button: the single-channel page of the current channel, with the title
// bar, the back button and "EPG", five tiles a row, the guide fetched once; its back closes
// that page only (a dialog over it stays) and leaves the live screen's search and selection.
TEST_F(ReplyScreenTest, SingleChannelModeFromTheLiveScreen) {
    standardGuide();
    home = new HomeScreen;
    root()->navigator()->replaceAll(home);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root()));
    home->onClick(HomeMenuView::liveTv);
    ASSERT_TRUE(qvtest::waitUntil([&] { return qobject_cast<ChannelsScreen*>(home->contentView()) != nullptr; }, 3000));
    auto* live = qobject_cast<ChannelsScreen*>(home->contentView());
    ASSERT_TRUE(qvtest::waitUntil([&] { return live->currentChannel() != nullptr; }, 3000));
    qvtest::spin(30);
    guideRequests.clear();
    qvtest::ViewsHarness::click(live->epgButton());
    ASSERT_TRUE(live->catchUpPage().isOpen());
    auto* screen = qobject_cast<ReplyScreen*>(live->catchUpPage().page());
    ASSERT_TRUE(screen);
    waitForPrograms(screen);
    EXPECT_TRUE(screen->isSingleChannel());
    EXPECT_TRUE(screen->frame()->titleBar());
    EXPECT_TRUE(screen->backButton()->isVisible());
    EXPECT_FALSE(screen->listsView()->isVisible());
    EXPECT_FALSE(screen->titleLabel()->isVisible());
    EXPECT_EQ(screen->channelTitle()->text(), "BBC News");
    EXPECT_EQ(screen->grid()->columns(), ReplyScreen::kSingleColumns);
    EXPECT_EQ(ids(screen->shownPrograms()), (QStringList{"night", "t1", "t2"}));
    EXPECT_FALSE(live->playEnabled());
    qvtest::spin(50);
    EXPECT_EQ(guideRequests, QList<int>{1});
    EXPECT_EQ(screen->programFetches(), 1);

    ASSERT_TRUE(play(screen, 1));
    EXPECT_EQ(root()->navigator()->depth(), 3);
    playerOf(*screen)->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_EQ(root()->navigator()->depth(), 2);
    EXPECT_TRUE(live->catchUpPage().isOpen());

    const PageHandle dialog = root()->navigator()->showDialog(new QWidget);
    screen->goBack(false);
    qvtest::ViewsHarness::flushDeletes();
    EXPECT_FALSE(live->catchUpPage().isOpen());
    EXPECT_TRUE(dialog.isOpen());
    dialog.close();
    qvtest::spin(30);
    EXPECT_EQ(root()->navigator()->depth(), 1);
    EXPECT_TRUE(live->playEnabled());
    qvtest::spin(50);
    EXPECT_NE(content()->state().status, ContentProcessStatus::SEARCHED);
    EXPECT_EQ(live->currentChannel()->id, "1");
    EXPECT_EQ(live->channelList()->selectedRow(), 0);
}

// A channel without any recording: its title and nothing below, after one fetch; a failed
// fetch looks the same and says nothing; a playlist whose catch-up categories are all hidden
// shows the title alone.
TEST_F(ReplyScreenTest, EmptyFailedAndHiddenStates) {
    guides[1] = {{QStringLiteral("live-only"), on(0, 8), on(0, 9), false, QStringLiteral("Live")}};
    guides[6] = {{QStringLiteral("never"), on(0, 8), on(0, 9)}};
    guideStatus[6] = 500;
    ReplyScreen* single = new ReplyScreen(channel(1));
    root()->navigator()->push(single);
    waitForPrograms(single);
    qvtest::spin(30);
    EXPECT_EQ(single->programFetches(), 1);
    EXPECT_EQ(single->channelTitle()->text(), "BBC News");
    EXPECT_TRUE(single->programs().isEmpty());
    EXPECT_FALSE(single->detail()->isVisible());
    EXPECT_FALSE(single->dayTabs()->isVisible());
    EXPECT_FALSE(single->programLoadingView()->isVisible());
    root()->navigator()->pop();

    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    clickRow(screen->categoryList(), 1);
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel()->id == "6"; }, 2000));
    waitForPrograms(screen);
    EXPECT_EQ(guideRequests.count(6), 1);
    EXPECT_TRUE(screen->programPanel()->isVisible());
    EXPECT_EQ(screen->channelTitle()->text(), "Cartoon Time");
    EXPECT_FALSE(screen->detail()->isVisible());
    EXPECT_FALSE(screen->dayTabs()->isVisible());
    EXPECT_FALSE(screen->programLoadingView()->isVisible());
    EXPECT_FALSE(root()->navigator()->toasts()->isShowing());

    getIt().get<StorageRepository>().saveListData(QStringLiteral("locked-channels"), {QStringLiteral("10"), QStringLiteral("13")});
    home->onClick(HomeMenuView::liveTv);
    home->onClick(HomeMenuView::catchUp);
    ASSERT_TRUE(qvtest::waitUntil([&] {
        auto* s = qobject_cast<ReplyScreen*>(home->contentView());
        return s && s != screen && !s->needsRefresh();
    }, 3000));
    screen = qobject_cast<ReplyScreen*>(home->contentView());
    qvtest::spin(20);
    EXPECT_TRUE(screen->categories().isEmpty());
    EXPECT_TRUE(screen->titleLabel()->isVisible());
    EXPECT_FALSE(screen->listsView()->isVisible());
    EXPECT_FALSE(screen->programPanel()->isVisible());
    EXPECT_EQ(screen->programFetches(), 0);
}

// The categories the panel lists first are Adult Night and Sports, whose first channel with
// catch-up is "xxx Hot": the screen opens on what asks no PIN, and the rest opens only by a tap.
class ReplyLockTest : public ReplyScreenTest {
protected:
    ReplyLockTest() {
        categoriesReply = R"([{"category_id":"12","category_name":"Adult Night"},{"category_id":"11","category_name":"Sports"},
                              {"category_id":"10","category_name":"News"},{"category_id":"13","category_name":"Kids"}])";
        static const QList<Channel> channels{{5, "Late Show", "12", true}, {4, "xxx Hot", "11", true}, {3, "ESPN", "11", true},
                                             {1, "BBC News", "10", true},  {6, "Cartoon Time", "13", true}};
        streamsReply = streamsOf(channels);
        channelCount = channels.size();
    }
    void SetUp() override {
        ReplyScreenTest::SetUp();
        for (int stream : {1, 3, 4, 5, 6})
            guides[stream] = {{QStringLiteral("p%1").arg(stream), on(0, 6), on(0, 7), true, QStringLiteral("Morning %1").arg(stream)}};
    }
};

TEST_F(ReplyLockTest, OpensOnNoCategoryOrChannelThatAsksThePin) {
    guideRequests.clear();
    ReplyScreen* screen = openCatchUp();
    ASSERT_TRUE(screen);
    ASSERT_EQ(categoryIds(*screen), (QStringList{"12", "11", "10", "13"}));
    EXPECT_EQ(screen->currentCategory()->id, "11");
    EXPECT_EQ(screen->categoryList()->selectedRow(), 1);
    EXPECT_EQ(titlesOf(screen->channels()), (QStringList{"xxx Hot", "ESPN"}));
    ASSERT_TRUE(screen->selectedChannel());
    EXPECT_EQ(screen->selectedChannel()->id, "3");
    EXPECT_EQ(screen->channelList()->selectedRow(), 1);
    qvtest::spin(50);
    EXPECT_EQ(guideRequests, QList<int>{3});
    // A tile plays the recording of the channel shown, ESPN's.
    ChannelPlayer* player = play(screen, 0);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->channel()->id, "3");
    player->controlBar()->goBackAction();
    qvtest::ViewsHarness::flushDeletes();

    // Adult Night opens by its row and PIN; inside it, its first channel is chosen.
    clickRow(screen->categoryList(), 0);
    auto* prompt = root()->navigator()->topPage()->findChild<PinCodeWidget*>();
    ASSERT_TRUE(prompt);
    QTest::keyClicks(prompt->input()->field(), QString::fromLatin1(UtilRepository::kDefaultPin));
    QTest::mouseClick(prompt->okButton(), Qt::LeftButton);
    qvtest::ViewsHarness::flushDeletes();
    ASSERT_TRUE(qvtest::waitUntil([&] { return screen->selectedChannel() && screen->selectedChannel()->id == "5"; }, 2000));
    waitForPrograms(screen);
    EXPECT_EQ(guideRequests, (QList<int>{3, 5}));
    EXPECT_EQ(ids(screen->shownPrograms()), QStringList{"p5"});

    // With only Adult Night left to show, nothing is opened and no guide is fetched.
    getIt().get<StorageRepository>().saveListData(QStringLiteral("locked-channels"),
                                                  {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("13")});
    guideRequests.clear();
    screen = openCatchUp();
    ASSERT_TRUE(screen);
    qvtest::spin(50);
    EXPECT_EQ(categoryIds(*screen), QStringList{"12"});
    EXPECT_EQ(screen->selectedCategoryIndex(), -1);
    EXPECT_EQ(screen->categoryList()->selectedRow(), -1);
    EXPECT_TRUE(screen->channels().isEmpty());
    EXPECT_FALSE(screen->selectedChannel());
    EXPECT_FALSE(screen->programPanel()->isVisible());
    EXPECT_EQ(screen->programFetches(), 0);
    EXPECT_TRUE(guideRequests.isEmpty());
}

}  // namespace
