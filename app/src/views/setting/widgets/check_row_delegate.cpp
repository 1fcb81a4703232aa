/*
 * Paints one check row of a RecordListView: a hover or focus fill, the bold label clipped to two
 * lines, and the on or off check picture, asking the owner's callback for each row.
 */
#include "views/setting/widgets/check_row_delegate.h"

#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"

#include <QPainter>
#include <QTextOption>

CheckRowDelegate::CheckRowDelegate(std::function<bool(int row)> isChecked, QObject* parent)
    : RecordDelegate(parent), isChecked_(std::move(isChecked)) {}

void CheckRowDelegate::paintItem(QPainter& p, const RecordItem& item) const {
    const QRect row = item.rect.adjusted(5, 3, -5, -3);
    if (item.hovered || item.focused) p.fillRect(row, QColor(255, 255, 255, 26));

    static const TextStyle style =
        AppFonts::textDarkTheme().bodyMedium.withSize(15).withWeight(AppFonts::fontWeightBold);
    const QRect content = row.adjusted(5, 0, -5, 0);
    // A 25 px square whose right edge meets content.right() and whose centre sits at the row's
    // vertical centre.
    const QRect check(content.right() - 24, content.center().y() - 12, 25, 25);
    const QString label = item.index.data(Qt::DisplayRole).toString();
    p.setFont(style.font(label));
    p.setPen(style.color);
    const QFontMetrics metrics(p.font());
    // Two lines at most, centred in the row.
    const QRectF twoLines(content.left(), content.center().y() - metrics.lineSpacing() + 1,
                          qMax(0, check.left() - 20 - content.left()), 2 * metrics.lineSpacing());
    QTextOption wrap(Qt::AlignLeft | Qt::AlignVCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    p.save();
    // The clip cuts off a third wrapped line instead of letting it spill into neighbouring rows.
    p.setClipRect(twoLines);
    p.drawText(twoLines, label, wrap);
    p.restore();

    // An empty callback paints every row unchecked.
    const bool checked = isChecked_ && isChecked_(item.row);
    const QPixmap picture = AssetImage::pixmap(checked ? QStringLiteral("check_on.png") : QStringLiteral("check_off.png"),
                                               QSize(25, 25), Qt::white, p.device()->devicePixelRatioF());
    p.drawPixmap(check, picture);
}
