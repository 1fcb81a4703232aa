#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "platform/ui/page_handle.h"
#include "shared/widgets/record_delegate.h"

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

// How a channel row looks: its number (the row + 1), the channel's logo, the catch-up clock,
// the title (a marquee while the row is selected or hovered, else one line ending in "…" when
// it does not fit), and the favourite mark, or the streaming mark on the selected row. The
// numbers take a column as wide as the list's widest one, so the logos stand one under another. Rows are painted by this delegate inside a ChannelList,
// never one widget per channel; the live TV and catch-up screens both use it.
//
// A tap opens a channel through `select`: the parental PIN first for a channel whose own
// category or title looks adult, unless the list shows an adult category already (its PIN
// was asked when it was opened).
class ChannelItem : public RecordDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;
    static constexpr int kRowExtent = kRowHeight + 6;  // with the 3-px margins above and below
    static constexpr QSize kLogoSize{25, 20};
    static constexpr QRgb kMarkColor = 0xE2DF095B;
    static constexpr const char* kPlaceholderLogo = "assets/images/logo.png";
    static constexpr const char* kFavoritePicture = "assets/images/favorite.svg";
    static constexpr const char* kStreamingPicture = "assets/images/streaming.svg";

    using RecordDelegate::RecordDelegate;

    // Opens `channel` from a list that shows `shownCategory`: `onSelect` at once, or after the
    // right PIN (a wrong PIN or a closed prompt selects nothing). `catalogue` is the content
    // state's live categories, where the channel's own category is looked up; a channel whose
    // category is not among them is still checked by its title. Returns the PIN prompt's
    // handle when one opened.
    static PageHandle select(QWidget* context, const ChannelModel& channel, const CategoryModel* shownCategory,
                             const QList<CategoryModelPtr>& catalogue, std::function<void()> onSelect);
    // Whether opening `channel` from `shownCategory` asks for the PIN (the rule of `select`).
    static bool asksPin(const ChannelModel& channel, const CategoryModel* shownCategory,
                        const QList<CategoryModelPtr>& catalogue);

    // Geometry of a row painted in `itemRect`, for tests and the screens' checks.
    static QRect rowBox(const QRect& itemRect) { return itemRect.adjusted(5, 3, -5, -3); }
    // The mark at the row's end: the streaming mark (selected) or the favourite mark (liked);
    // empty when the row shows neither.
    static QRect markBox(const QRect& itemRect, const ChannelModel& channel, bool selected);
    // The catch-up clock is drawn: the setting is on and the channel has an archive.
    static bool showsArchiveMark(const ChannelModel& channel);

    QSize pictureSize(const QRect&) const override { return kLogoSize; }
    ImageFit pictureFit() const override { return ImageFit::fill; }
    void paintItem(QPainter& painter, const RecordItem& item) const override;
};
