// The episode strip's labels: each stays within its own tile, a title wider than the tile
// ending in "…"; only the marked tile's and the hovered tile's titles scroll.
#include "player_views_support.h"

#include "shared/widgets/bottom_sheet.h"
#include "views/contents/widgets/player_episod_item.h"
#include "views/contents/widgets/player_episod_list.h"

#include "views/widgets/player_button.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>

namespace playertest {
namespace {

// Pixels of `image` inside `box` bright enough to be text.
QImage textMask(const QImage& image, const QRect& box) {
    QImage mask(box.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (qGray(image.pixel(box.x() + x, box.y() + y)) > 140) mask.setPixel(x, y, 1);
    return mask;
}

int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixelIndex(x, y) != b.pixelIndex(x, y);
    return n;
}

class StripLabelsTest : public PlayerViews {
protected:
    // Series 900, one season whose episodes carry `titles`; the first is marked.
    void loadTitles(const QStringList& titles) {
        auto series = std::make_shared<ContentModel>();
        series->id = QStringLiteral("900");
        QJsonArray episodes;
        for (int i = 0; i < titles.size(); ++i)
            episodes.append(QJsonObject{{"id", QStringLiteral("e%1").arg(i)}, {"title", titles[i]}, {"container_extension", "mkv"},
                                        {"season", 1}, {"episode_num", i + 1}});
        const QJsonObject details{{"seasons", QJsonArray{QJsonObject{{"season_number", 1}, {"name", "Season 1"}}}},
                                  {"episodes", QJsonObject{{"1", episodes}}}};
        const auto parsed = JsonReply::parseObject(QJsonDocument(details).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(parsed.has_value());
        episods()->loadEpisods(root(), series, *parsed);
        ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().episods.size() == titles.size(); }, 10000));
        episods()->selectEpisod(false, 0);
        ASSERT_TRUE(qvtest::waitUntil([&] { return episods()->state().selectedEpisodIndex == 0; }, 5000));
    }
};

TEST_F(StripLabelsTest, EachLabelStaysInItsTileAndATitleThatDoesNotFitEndsInAnEllipsis) {
    const QStringList titles{
        QStringLiteral("Pilot"),
        QStringLiteral("Bad Winters - S03E01 - Detective"),
        QStringLiteral("Bad Winters - S03E02 - The Long Night Before the Storm"),
        QStringLiteral("ليالي الشتاء الطويلة - الحلقة الثالثة"),
        QStringLiteral("Horizon"),
    };
    loadTitles(titles);
    PlayerScreen* screen = openPlayer(ContentsType::episod, episod(0));
    ASSERT_TRUE(screen);
    screen->controlBar()->onHover();
    PlayerButton* open = screen->controlBar()->button(PlayerControlBar::Button::episodes);
    QTest::mouseClick(open, Qt::LeftButton, Qt::NoModifier, open->rect().center());
    ASSERT_TRUE(screen->controlBar()->episodeStrip().isOpen());
    auto* strip = screen->controlBar()->episodeStrip().page()->findChild<PlayerEpisodList*>();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(qvtest::waitUntil([&] { return BottomSheet::of(strip)->isRaised(); }, 3000));
    QListView* list = strip->list();
    PlayerEpisodItem* tiles = strip->tiles();
    qvtest::spin(100);
    // The tiles as the list paints them, over black.
    QImage shot(list->viewport()->size(), QImage::Format_ARGB32);
    shot.fill(Qt::black);
    list->viewport()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);

    int elided = 0;
    for (int row = 1; row < titles.size(); ++row) {  // the marked first tile may scroll
        SCOPED_TRACE(titles[row].toStdString());
        const QRect tile = list->visualRect(list->model()->index(row, 0));
        if (!list->viewport()->rect().contains(tile)) continue;
        const QRect box = tiles->titleRect(tile);
        // Within its own tile, short of the space before the next one.
        EXPECT_TRUE(tile.contains(box));
        EXPECT_LE(box.right(), tile.right() - PlayerEpisodItem::kRightSpace);

        const QString shown = tiles->shownTitle(titles[row], tile);
        const QFontMetrics metrics(tiles->titleFont(titles[row]));
        EXPECT_LE(metrics.horizontalAdvance(shown), box.width());
        if (metrics.horizontalAdvance(titles[row]) > box.width()) {
            ++elided;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // (Arabic keeps the joining form of the last letter before the "…".)
            EXPECT_TRUE(titles[row].startsWith(shown.chopped(1).remove(QChar(0x200D)).trimmed())) << shown.toStdString();
        } else {
            EXPECT_EQ(shown, titles[row]);
        }

        // What the tile draws is that text, from its start: the same letters as the text
        // drawn plainly in the box.
        QImage expected(shot.size(), QImage::Format_ARGB32);
        expected.fill(Qt::black);
        QPainter p(&expected);
        p.setFont(tiles->titleFont(titles[row]));
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        p.end();
        const QImage drawn = textMask(shot, box);
        EXPECT_LT(differing(drawn, textMask(expected, box)), box.width() * box.height() / 50);
    }
    EXPECT_GE(elided, 2);
}

}  // namespace
}  // namespace playertest
