/*
 * Builds the home menu's side column: a logo and one HomeMenuBtn per entry index, each reporting
 * its index to onItemClick. Entering or leaving the widget only reports a wish to expand through
 * onExpandChanged; setExpanded then animates this widget's width and every button's. placeEntries
 * stacks the entries from search to reload under the logo and pins account and settings to the
 * bottom, and it runs again on each resize. paintEvent adds a black fade while expanded and an
 * amber glow behind the selected tile.
 */
#include "views/widgets/home_menu_view.h"

#include "platform/ui/asset_picture.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "views/widgets/home_menu_btn.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
// The selected tile's amber glow (0x42FFC107, blur 10, spread 3), drawn behind the tiles.
void paintGlow(QPainter& p, const QRectF& tile) {
    constexpr double spread = 3;
    constexpr double blur = 10;
    constexpr int rings = 10;
    const QColor glow = QColor::fromRgba(0x42FFC107);
    QColor ring = glow;
    // Each ring carries a tenth of the glow's alpha, so overlapping rings build the colour up
    // towards the tile.
    ring.setAlphaF(glow.alphaF() / rings);
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    // Stacked rings fade the glow out linearly across the blur width.
    for (int i = 0; i < rings; ++i) {
        // Ring i grows by 8 - i, from 8 pixels out down to -1. A point just outside the tile lies
        // under 9 rings, at 9/10 of the alpha. A point 8 pixels out lies under one ring, at 1/10.
        const double grow = spread + blur / 2 - blur * i / rings;
        const QRectF r = tile.adjusted(-grow, -grow, grow, grow);
        // The radius starts from the tile's own corner radius of 12 and grows with the ring, so
        // the rings stay concentric with the tile.
        const double radius = 12 + grow;
        p.drawRoundedRect(r, radius, radius);
    }
}
}  // namespace

HomeMenuView::HomeMenuView(std::function<void(bool)> onExpandChanged, std::function<void(int)> onItemClick,
                           QWidget* parent)
    : QWidget(parent), onExpandChanged_(std::move(onExpandChanged)), onItemClick_(std::move(onItemClick)) {
    setObjectName(QStringLiteral("homeMenu"));
    setAttribute(Qt::WA_Hover);
    logo_ = new AssetPicture(QStringLiteral("assets/images/logo.png"), this);
    logo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    logo_->setGeometry(kPadding, kPadding, 100, 60);
    // Buttons are created in index order, so buttons_[i] is always entry i.
    for (int i = 0; i < count; ++i) {
        // Each lambda captures its own index and forwards it through onItemClick_ when one is set.
        auto* button = new HomeMenuBtn(titleOf(i), pictureOf(i, hasUpdate_), [this, i] {
            if (onItemClick_) onItemClick_(i);
        }, this);
        button->setObjectName(QStringLiteral("homeMenu.entry%1").arg(i));
        buttons_.append(button);
    }
    // A language change refreshes only the titles; the pictures do not depend on the language.
    Retranslation::watch(this, [this] {
        for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setTitle(titleOf(i));
    });

    widthAnimation_ = new QVariantAnimation(this);
    widthAnimation_->setDuration(kAnimationMs);
    widthAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(widthAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { resize(value.toInt(), height()); });
    // The menu starts at its collapsed width.
    resize(kCollapsedWidth, height());
}

QString HomeMenuView::pictureOf(int index, bool hasUpdate) {
    switch (index) {
    case search: return QStringLiteral("menu_search.png");
    case home: return QStringLiteral("menu_home.png");
    case liveTv: return QStringLiteral("menu_live.png");
    case movies: return QStringLiteral("menu_movie.png");
    case series: return QStringLiteral("menu_series.png");
    case catchUp: return QStringLiteral("menu_catchup.png");
    case playlist: return QStringLiteral("playlist.png");
    case reload: return QStringLiteral("reload.png");
    case account: return QStringLiteral("menu_account.png");
    case settings:
        return hasUpdate ? QString::fromLatin1(HomeMenuBtn::kUntintedPicture) : QStringLiteral("menu_setting.png");
    // Any index outside the entries gets an empty picture name.
    default: return QString();
    }
}

QString HomeMenuView::titleOf(int index) {
    const AppLocalizations& l = loc();
    switch (index) {
    case search: return l.search();
    case home: return l.home();
    case liveTv: return l.live_tv();
    case movies: return l.movies();
    case series: return l.series();
    case catchUp: return l.catch_up();
    case playlist: return l.playlist();
    case reload: return l.reload();
    case account: return l.account();
    case settings: return l.settings();
    default: return QString();
    }
}

void HomeMenuView::setSelectedIndex(int index) {
    if (index == selected_) return;
    selected_ = index;
    // An index that matches no button deselects all of them, and paintEvent then finds no button
    // for the glow.
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setSelected(i == index);
    update();
}

void HomeMenuView::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    // The buttons animate their own widths alongside this widget's.
    for (HomeMenuBtn* button : buttons_) button->setExpanded(expanded);
    widthAnimation_->stop();
    // The animation starts from the current width, so reversing mid-animation continues smoothly
    // from where it was.
    widthAnimation_->setStartValue(width());
    widthAnimation_->setEndValue(expanded ? kExpandedWidth : kCollapsedWidth);
    widthAnimation_->start();
    update();
}

void HomeMenuView::setLarge(bool large) {
    if (large == large_) return;
    large_ = large;
    for (HomeMenuBtn* button : buttons_) button->setLarge(large);
    placeEntries();
}

void HomeMenuView::setHasUpdate(bool hasUpdate) {
    hasUpdate_ = hasUpdate;
    // Only the settings entry's picture depends on the update flag.
    buttons_[settings]->setPicture(pictureOf(settings, hasUpdate));
}

void HomeMenuView::placeEntries() {
    // All buttons share one tile size, so the first button's size stands for all of them.
    const int tile = buttons_.first()->tileSize();
    int y = kPadding + kColumnTop;
    // This relies on the entries from search to reload having consecutive indices.
    for (int i = search; i <= reload; ++i) {
        buttons_[i]->move(kPadding, y);
        y += tile + kEntryGap;
    }
    const int settingsTop = height() - kPadding - tile;
    buttons_[settings]->move(kPadding, settingsTop);
    // Account sits one tile and kBottomGap above settings, which is pinned to the bottom padding.
    buttons_[account]->move(kPadding, settingsTop - kBottomGap - tile);
    update();
}

void HomeMenuView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEntries();
}

void HomeMenuView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (expanded_) {
        // The fade runs from opaque black at the left edge to transparent at the right.
        QLinearGradient fade(QPointF(0, 0), QPointF(width(), 0));
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        p.fillRect(rect(), fade);
    }
    // QList::value returns null for an out-of-range index, so an unmatched selection draws no
    // glow.
    if (HomeMenuBtn* selected = buttons_.value(selected_)) {
        paintGlow(p, QRectF(selected->geometry().topLeft(), QSizeF(selected->tileSize(), selected->tileSize())));
    }
}

void HomeMenuView::enterEvent(QEnterEvent*) {
    // Hovering does not expand the menu directly; the owner decides and calls setExpanded.
    if (onExpandChanged_) onExpandChanged_(true);
}

void HomeMenuView::leaveEvent(QEvent*) {
    if (onExpandChanged_) onExpandChanged_(false);
}
