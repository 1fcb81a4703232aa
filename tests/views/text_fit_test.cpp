// Texts stay inside their boxes: a still list row's name wider than its space ends in "…"
// instead of being cut, the channel logos stand in one column whatever the width of the
// numbers before them, and the account dialog shows a long device key whole.
#include "models/category_model.h"
#include "models/channel_model.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "support/paint_recorder.h"
#include "support/test_support.h"
#include "views/channels/widgets/channel_item.h"
#include "views/channels/widgets/channel_list.h"
#include "views/widgets/account_info_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

using qvtest::Painted;

// One row-name case; `wide` is whether the row's text is expected to end in "…".
struct Name {
    const char* label;
    QString text;
    bool wide;  // wider than a 360-px row leaves for it
};

// One short name and two long ones, in Latin and Arabic script.
const Name kNames[] = {
    {"short", QStringLiteral("News"), false},
    {"long Latin", QStringLiteral("Cadena 103 (720p) [Not 24/7] Noticias y Deportes en Vivo las 24 Horas"), true},
    {"long Arabic", QStringLiteral("قناة الجزيرة الوثائقية للأفلام والبرامج على مدار الساعة"), true},
};

// List rows paint on the viewport, so that is the widget recorded.
qvtest::Painted recordViewport(QAbstractScrollArea* list) { return qvtest::PaintRecorder::record(list->viewport()); }

// Whether a text shows whole: no part of its glyphs falls outside the clip it was drawn in.
bool isWhole(const Painted::Text& t) { return Painted::shown(t).width() >= t.box.width() - 1; }

TEST(ListRowTexts, StillNamesThatDoNotFitEndInAnEllipsisInsideTheirRow) {
    QList<CategoryModelPtr> categories;
    QList<ChannelModelPtr> channels;
    for (const Name& name : kNames) {
        // Ids come from the list size before appending: categories get "c0" to "c2", channels "1"
        // to "3".
        categories.append(std::make_shared<CategoryModel>(QStringLiteral("c%1").arg(categories.size()), name.text));
        auto channel = std::make_shared<ChannelModel>();
        channel->id = QString::number(channels.size() + 1);
        channel->title = name.text;
        channels.append(channel);
    }
    CategoryList categoryList(ContentsType::channel);
    categoryList.setCategories(categories);
    ChannelList channelList;
    channelList.setChannels(channels);

    const struct {
        const char* list;
        RecordListView* view;
        int rowExtent;
    } lists[] = {{"category rows", &categoryList, CategoryItem::kRowExtent}, {"channel rows", &channelList, ChannelItem::kRowExtent}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        // The 360 px width is the one `wide` was judged against. The height fits all three rows
        // plus 10 px, so every row is painted.
        l.view->resize(360, int(std::size(kNames)) * l.rowExtent + 10);
        l.view->show();
        qvtest::spin(20);
        const Painted painted = recordViewport(l.view);
        for (int row = 0; row < int(std::size(kNames)); ++row) {
            SCOPED_TRACE(kNames[row].label);
            const QList<Painted::Text> texts = painted.textsIn(l.view->rowRect(row));
            ASSERT_FALSE(texts.isEmpty());
            bool elided = false;
            for (const Painted::Text& t : texts) {
                EXPECT_TRUE(isWhole(t)) << t.text.toStdString() << " is cut at its box";
                EXPECT_TRUE(QRectF(l.view->rowRect(row)).contains(Painted::shown(t)));
                // A row counts as elided if any of its texts holds U+2026. Matching `wide` means
                // short names are never elided and long ones always are.
                elided |= t.text.contains(QChar(0x2026));
            }
            EXPECT_EQ(elided, kNames[row].wide);
        }
    }
}

TEST(ListRowTexts, ChannelLogosShareOneLeftEdgeForNumbersOfAnyWidth) {
    QList<ChannelModelPtr> channels;
    // The 120 channels give numbers of one, two and three digits.
    for (int i = 1; i <= 120; ++i) {
        auto channel = std::make_shared<ChannelModel>();
        channel->id = QString::number(i);
        channel->title = QStringLiteral("Channel %1").arg(i);
        channels.append(channel);
    }
    ChannelList list;
    list.setChannels(channels);
    // Only four rows fit, so logoLeft scrolls to each row before recording.
    list.resize(420, 4 * ChannelItem::kRowExtent);
    list.show();

    // The logo of a row is its leftmost picture; its number stands 20 px or more before it.
    const auto logoLeft = [&](int row) {
        list.scrollToRow(row);
        qvtest::spin(20);
        const Painted painted = recordViewport(&list);
        const QRect rowRect = list.rowRect(row);
        // 1e9 marks "no picture found"; the check after the first call makes sure row 0 had one.
        double left = 1e9;
        for (const QRectF& picture : painted.pictures)
            if (rowRect.contains(picture.center().toPoint())) left = std::min(left, picture.left());
        const QList<Painted::Text> texts = painted.textsIn(rowRect);
        EXPECT_FALSE(texts.isEmpty());
        if (!texts.isEmpty()) {
            EXPECT_EQ(texts.first().text, QString::number(row + 1));
            // The number's box must end at least 20 px before the logo, with 0.5 px of slack. A
            // logo at x 80 allows the number's right edge up to 60.5.
            EXPECT_LE(texts.first().box.right(), left - 20 + 0.5) << "row " << row;
        }
        return left;
    };
    // Rows numbered 1, 9, 10, 99, 100 and 120, plain and selected (a larger, bold number).
    const int rows[] = {0, 8, 9, 98, 99, 119};
    const double edge = logoLeft(0);
    ASSERT_LT(edge, 1e9);
    // Each selected row, including -1, must leave every logo at the exact edge measured for row 0
    // before any selection.
    for (const int selected : {-1, 0, 9, 99}) {
        list.setSelectedRow(selected);
        for (const int row : rows) EXPECT_EQ(logoLeft(row), edge) << "row " << row << ", selected row " << selected;
    }
}

TEST(AccountDialogTexts, EveryCharacterOfTheMacAndTheKeyShowsInsideTheValueColumn) {
    const QString mac = QStringLiteral("00:1A:2B:3C:4D:5E");
    const struct {
        const char* label;
        QString key;
    } keys[] = {
        {"six digits", QStringLiteral("482913")},
        {"64 hex digits", QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")},
        {"64 capitals", QString(64, u'W')},
        {"two words", QStringLiteral("device-key-part-one 3c4d5e6f7a8b9c0d1e2f3a4b5c6d7e8f9a0b1c2d3e")},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.label);
        AccountInfoView view(mac, k.key, QStringLiteral("Unlimited"));
        view.show();
        qvtest::spin(20);
        const Painted painted = qvtest::PaintRecorder::record(&view);
        // The right half of the box below the header, where the values stand.
        const QRectF values(view.width() / 2.0, 0, view.width() / 2.0 - 30, view.height());
        for (const auto& [name, value, widget] :
             {std::tuple{"MAC", mac, static_cast<QWidget*>(view.macAddressValue())}, std::tuple{"key", k.key, static_cast<QWidget*>(view.deviceKeyValue())}}) {
            SCOPED_TRACE(name);
            // The value widget's area in the view's coordinates selects which painted texts belong
            // to it.
            const QRect area(widget->mapTo(&view, QPoint(0, 0)), widget->size());
            QString shown;
            for (const Painted::Text& t : painted.textsIn(area)) {
                EXPECT_TRUE(isWhole(t)) << t.text.toStdString();
                EXPECT_TRUE(values.contains(Painted::shown(t))) << t.text.toStdString();
                shown += t.text;
            }
            // Spaces are dropped on both sides, so wrapping at a space does not matter; the
            // painted pieces joined in order must spell the whole value.
            shown.remove(u' ');
            EXPECT_EQ(shown, QString(value).remove(u' '));
        }
    }
}

}  // namespace
