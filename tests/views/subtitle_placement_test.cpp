// Where the subtitle lines stand: above the control bar while it is shown, above the episode
// strip while it is open, back at the bottom when neither covers the video; and the subtitle
// page's preview, which shows its whole text at the largest sizes.
#include "player_views_support.h"

#include "platform/media/video_subtitle_view.h"
#include "shared/widgets/bottom_sheet.h"
#include "views/setting/setting_screen.h"
#include "views/setting/widgets/setting_subtitle_widget.h"
#include "views/widgets/player_button.h"

#include <QFontMetrics>

namespace playertest {
namespace {

// Helpers over an opened BarPage: they map subtitle and other rects into the bar's coordinates,
// and show or hide the controls with pointer events.
class SubtitlePlacementTest : public PlayerViews {
protected:
    // The subtitle lines in the bar's coordinates (the bar and the lines cover the same box).
    static QList<QRect> lines(const BarPage& p) {
        QList<QRect> out;
        VideoSubtitleView* view = p.view->subtitleView();
        // Each line rect is rounded outward with toAlignedRect. Its top-left goes through global
        // coordinates into the bar, and the size is kept, so later comparisons with bar geometry
        // share one frame.
        for (const QRectF& line : view->lineRects())
            out.append(QRect(p.bar->mapFromGlobal(view->mapToGlobal(line.toAlignedRect().topLeft())), line.toAlignedRect().size()));
        return out;
    }
    // The same mapping for any widget's rect; it is used for the strip sheet's open geometry.
    static QRect inBar(const BarPage& p, const QWidget* widget, const QRect& rect) {
        return QRect(p.bar->mapFromGlobal(widget->mapToGlobal(rect.topLeft())), rect.size());
    }
    // The pointer moving over the video, as a person shows the controls.
    static void moveOver(const BarPage& p) {
        QTest::mouseMove(p.bar, p.bar->rect().center());
        // Besides QTest's pointer move, a MouseMove event at the bar's centre is sent to the bar
        // directly.
        QMouseEvent move(QEvent::MouseMove, QPointF(p.bar->rect().center()), p.bar->mapToGlobal(QPointF(p.bar->rect().center())),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(p.bar, &move);
    }
    static void leave(const BarPage& p) {
        // A Leave event on the bar is how these tests hide the controls again; the first test
        // asserts they are hidden right after it.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(p.bar, &leave);
    }
};

// A minimal movie with only an id and a title.
ContentModelPtr someMovie() {
    auto m = std::make_shared<ContentModel>();
    m->id = QStringLiteral("101");
    m->title = QStringLiteral("First");
    return m;
}

// A minimal channel with only an id and a title.
ChannelModelPtr someChannel() {
    auto c = std::make_shared<ChannelModel>();
    c->id = QStringLiteral("8");
    c->title = QStringLiteral("News 24");
    return c;
}

TEST_F(SubtitlePlacementTest, LinesStandAboveTheBarWhileItIsShownAndReturnWhenItHides) {
    struct Case {
        const char* what;
        ContentsType kind;
    };
    // The three kinds each open their own bar; for the episode case the series is loaded first,
    // because episod(0) comes from it.
    for (const Case& c : {Case{"movie", ContentsType::movie}, Case{"live channel, with its programme lines", ContentsType::channel},
                          Case{"episode, with the strip's button", ContentsType::episod}}) {
        SCOPED_TRACE(c.what);
        PlayerControlBar::Content content;
        if (c.kind == ContentsType::movie) content = someMovie();
        if (c.kind == ContentsType::channel) content = someChannel();
        if (c.kind == ContentsType::episod) {
            loadSeries(0);
            content = episod(0);
        }
        auto p = openBar(c.kind, content);
        // The '\n' splits the text into two lines, so two line rects are expected.
        p->player->sendSubtitleText(QStringLiteral("I never said she stole my money.\nShe must have taken it by mistake."));
        // The resting places, with the controls hidden; after the controls hide again they must
        // come back exactly.
        const QList<QRect> atRest = lines(*p);
        ASSERT_EQ(atRest.size(), 2);

        moveOver(*p);
        ASSERT_TRUE(p->bar->areControlsShown());
        const QRect bar = p->bar->bottomBar()->geometry();
        const QList<QRect> shown = lines(*p);
        ASSERT_EQ(shown.size(), 2);
        for (const QRect& line : shown) {
            // Each line must clear the bottom bar and start no higher than the top bar's bottom
            // edge.
            EXPECT_FALSE(line.intersects(bar)) << "line " << line.y() << "-" << line.bottom() << ", bar from " << bar.y();
            EXPECT_GE(line.top(), p->bar->topBar()->geometry().bottom());
        }
        // The covered bottom of the video is the bar's, not more.
        EXPECT_LT(bar.top() - shown.last().bottom(), 60);

        leave(*p);
        ASSERT_FALSE(p->bar->areControlsShown());
        EXPECT_EQ(lines(*p), atRest);
        // Closing everything lets the next case open a fresh bar.
        closeAll();
    }
}

TEST_F(SubtitlePlacementTest, LinesStandAboveTheEpisodeStripWhileItIsOpen) {
    loadSeries(2);
    auto p = openBar(ContentsType::episod, episod(2));
    p->player->sendSubtitleText(QStringLiteral("Where were you last night?"));
    const QList<QRect> atRest = lines(*p);
    ASSERT_EQ(atRest.size(), 1);

    moveOver(*p);
    PlayerButton* episodes = p->bar->button(PlayerControlBar::Button::episodes);
    ASSERT_TRUE(episodes && episodes->isVisible());
    QTest::mouseClick(episodes, Qt::LeftButton, Qt::NoModifier, episodes->rect().center());
    ASSERT_TRUE(p->bar->episodeStrip().isOpen());
    BottomSheet* sheet = BottomSheet::of(p->bar->episodeStrip().page());
    ASSERT_NE(sheet, nullptr);
    // The sheet's open geometry is only read once it has finished rising.
    ASSERT_TRUE(qvtest::waitUntil([&] { return sheet->isRaised(); }, 3000));
    // With the controls hidden, only the strip covers the video, so the line must stand clear of
    // the strip alone.
    leave(*p);
    qvtest::spin(20);
    const QRect strip = inBar(*p, sheet, sheet->openSheetGeometry());
    const QList<QRect> open = lines(*p);
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open.first().intersects(strip)) << "line " << open.first().y() << "-" << open.first().bottom() << ", strip from "
                                                 << strip.y();

    // Escape at the focused widget closes the strip.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !p->bar->episodeStrip().isOpen(); }, 3000));
    qvtest::spin(20);
    // The check runs only while the controls are hidden; shown controls would keep the lines
    // lifted above the bar.
    if (!p->bar->areControlsShown()) EXPECT_EQ(lines(*p), atRest);
}

TEST_F(SubtitlePlacementTest, ThePreviewShowsItsWholeTextAtEverySize) {
    auto* screen = new SettingScreen;
    root()->navigator()->push(screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen->window()));
    for (const int size : {20, 40, 60, 80, 100}) {
        SCOPED_TRACE(size);
        // The size is saved as, for example, "40.0" before the page opens, so each opening reads
        // the new value.
        getIt().get<StorageRepository>().saveCoreData(QStringLiteral("subtitle-size"), QString::number(size) + QStringLiteral(".0"));
        screen->onClick(SettingScreen::entrySubtitleSettings);
        ASSERT_TRUE(screen->lastDialog().isOpen());
        auto* page = screen->lastDialog().page()->findChild<SettingSubtitleWidget*>();
        ASSERT_NE(page, nullptr);
        qvtest::spin(30);
        const QRect box = page->preview()->rect();
        ASSERT_FALSE(box.isEmpty());
        const QFont font = page->previewFont();
        // The bounding rect of the wrapped, centred text inside the preview box must fit within
        // that box.
        const QRect text = QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Subtitle Test"));
        EXPECT_TRUE(box.contains(text)) << "text " << text.height() << " high in a box " << box.height() << " high";
        // The chosen size stands wherever it fits.
        if (size <= 60) EXPECT_EQ(font.pixelSize(), size);
        screen->lastDialog().close();
        // Closing and flushing deferred deletions keeps findChild in the next round from reaching
        // the old page.
        qvtest::ViewsHarness::flushDeletes();
    }
}

}  // namespace
}  // namespace playertest
