/*
 * Draws one playlist grid tile and forwards its left clicks. The widget is 40 pixels wider than
 * the round tile, which is centred in it, and a word-wrapped title label two lines high sits below
 * a 5-pixel gap. All state lives in Params, and the setters act only when a flag actually changes.
 * Selection restyles the label as well as the border, while the current mark only repaints for the
 * badge. The title text is recomputed on every restyle, including after a language change.
 */
#include "views/playlist/widgets/playlist_item.h"

#include "platform/ui/asset_image.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTitleGap = 5;
constexpr int kBadge = 30;
}  // namespace

PlaylistItem::PlaylistItem(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    title_ = new StyledLabel(title(), AppFonts::textDarkTheme().bodyMedium, Qt::AlignHCenter | Qt::AlignTop, this);
    title_->setWordWrap(true);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Two line spacings plus 2 pixels: with a line spacing of 20, the label is 42 high and the
    // widget is 120+5+42 = 167 high and 160 wide.
    const int twoLines = 2 * title_->fontMetrics().lineSpacing() + 2;
    title_->setGeometry(0, kTileSize + kTitleGap, kTileSize + 40, twoLines);
    setFixedSize(kTileSize + 40, kTileSize + kTitleGap + twoLines);
    restyle();
    // The add tile's title follows the language.
    Retranslation::watch(this, [this] { restyle(); });
}

QString PlaylistItem::title() const {
    // A tile without a playlist also shows the add text.
    if (params_.isAdd || !params_.playlist) return loc().add_playlist();
    return params_.playlist->title;
}

void PlaylistItem::setSelected(bool selected) {
    if (params_.isSelected == selected) return;
    params_.isSelected = selected;
    restyle();
}

void PlaylistItem::setCurrent(bool current) {
    if (params_.isCurrent == current) return;
    params_.isCurrent = current;
    update();
}

// Centred horizontally: in a 160-wide widget, the tile starts at x = 20.
QRect PlaylistItem::tile() const { return QRect((width() - kTileSize) / 2, 0, kTileSize, kTileSize); }

void PlaylistItem::restyle() {
    title_->setStyle(AppFonts::textDarkTheme().bodyMedium.withColor(params_.isSelected ? QColor::fromRgba(kAccent)
                                                                                        : QColor(Qt::white)));
    // The label is two lines high: a longer title is cut after its second line.
    title_->setText(title());
    update();
}

void PlaylistItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps the 2-pixel pen, which is centred on the outline, inside the widget.
    const QRectF box = QRectF(tile()).adjusted(1, 1, -1, -1);
    p.setBrush(QColor(255, 255, 255, 26));
    p.setPen(QPen(params_.isSelected ? QColor::fromRgba(kAccent) : QColor(Qt::white), 2));
    p.drawEllipse(box);

    const qreal ratio = devicePixelRatioF();
    if (params_.isAdd) {
        const QPixmap plus = AssetImage::pixmap(QStringLiteral("add.svg"), QSize(50, 50), Qt::white, ratio);
        p.drawPixmap(QRectF(box.center() - QPointF(25, 25), QSizeF(50, 50)).toRect(), plus);
    } else {
        const QPixmap note =
            AssetImage::pixmap(QStringLiteral("music_note.svg"), QSize(70, 70), QColor::fromRgba(kAccent), ratio);
        p.drawPixmap(QRectF(box.center() - QPointF(35, 35), QSizeF(70, 70)).toRect(), note);
    }
    if (params_.isCurrent) {
        // The badge sits 5 pixels inside the tile's top-right corner, and its 1.5-pixel pen is
        // inset by half its width.
        const QRectF badge(tile().right() - 5 - kBadge, tile().top() + 5, kBadge, kBadge);
        p.setBrush(Qt::black);
        p.setPen(QPen(QColor::fromRgba(kAccent), 1.5));
        p.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
        const QPixmap check = AssetImage::pixmap(QStringLiteral("check_mark.svg"), QSize(18, 18), QColor(), ratio);
        p.drawPixmap(QRectF(badge.center() - QPointF(9, 9), QSizeF(18, 18)).toRect(), check);
    }
}

void PlaylistItem::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class. A left press is accepted and acts at once, without
    // waiting for the release.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    if (params_.onClick) {
        // The callback is copied before it runs, so the running function object stays alive if the
        // handler rebuilds the grid and deletes this tile.
        auto onClick = params_.onClick;
        onClick();
    }
}
