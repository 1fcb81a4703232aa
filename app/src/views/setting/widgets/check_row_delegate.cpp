#include "views/setting/widgets/check_row_delegate.h"

#include "platform/ui/asset_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/check_item.h"

#include <QPainter>
#include <QTextOption>

CheckRowDelegate::CheckRowDelegate(int checkedRole, int selectedRole, QObject* parent)
    : QStyledItemDelegate(parent), checkedRole_(checkedRole), selectedRole_(selectedRole) {}

QSize CheckRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), CheckItem::kRowHeight + 6);
}

void CheckRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    p->save();
    const QRect row = option.rect.adjusted(5, 3, -5, -3);
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (hovered || index.data(selectedRole_).toBool()) p->fillRect(row, QColor(255, 255, 255, 26));

    static const TextStyle style =
        AppFonts::textDarkTheme().bodyMedium.withSize(15).withWeight(AppFonts::fontWeightBold);
    const QRect content = row.adjusted(5, 0, -5, 0);
    const QRect check(content.right() - 25 + 1, content.center().y() - 12, 25, 25);
    const QRect text(content.left(), content.top(), check.left() - 20 - content.left(), content.height());
    p->setFont(style.font());
    p->setPen(style.color);
    QTextOption wrap(Qt::AlignLeft | Qt::AlignVCenter);
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString label = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(p->font());
    // Two lines at most.
    const QRect twoLines(text.left(), text.center().y() - metrics.lineSpacing(), text.width(), 2 * metrics.lineSpacing());
    p->setClipRect(twoLines);
    p->drawText(twoLines, label, wrap);
    p->setClipping(false);

    const bool checked = index.data(checkedRole_).toBool();
    const QPixmap picture = AssetImage::pixmap(checked ? QStringLiteral("check_on.png") : QStringLiteral("check_off.png"),
                                               QSize(25, 25), Qt::white, p->device()->devicePixelRatioF());
    p->drawPixmap(check, picture);
    p->restore();
}
