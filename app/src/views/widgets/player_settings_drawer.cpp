/*
 * Builds the settings body from top to bottom: speed rows, corner rows, a subtitle-size slider and
 * aspect rows, each group under a heading of row height. A click or a slider move only reports the
 * choice through the matching callback, and a row never marks itself. The bar marks the current
 * choices by calling the four setters, which find rows by their index in kRates, kCorners or the
 * aspect list.
 */
#include "views/widgets/player_settings_drawer.h"

#include "platform/ui/asset_image.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/styled_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr const char* kCornerPicture = "assets/images/pip_position.png";
constexpr int kPictureSize = 25;

// Headings are as tall as the rows, so every group keeps the same 40 px rhythm.
QLabel* heading(const QString& text) {
    auto* label = new StyledLabel(text, AppFonts::textDarkTheme().titleMedium);
    label->setFixedHeight(DrawerChoiceRow::kHeight);
    return label;
}
}  // namespace

DrawerChoiceRow::DrawerChoiceRow(const QString& label, const QString& picture, int pictureTurns,
                                 std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), label_(label), picture_(picture), turns_(pictureTurns), onClick_(std::move(onClick)) {
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
}

void DrawerChoiceRow::setSelected(bool selected) {
    // Repaints only when the mark actually changes.
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void DrawerChoiceRow::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void DrawerChoiceRow::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

void DrawerChoiceRow::mousePressEvent(QMouseEvent* event) {
    // Other buttons are ignored so the press goes on to the parent. A left press is accepted, and
    // the callback runs when one was given.
    if (event->button() != Qt::LeftButton) return event->ignore();
    event->accept();
    if (onClick_) onClick_();
}

void DrawerChoiceRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_) painter.fillRect(rect(), QColor(255, 255, 255, 20));
    // The radio mark.
    const QRectF ring(8, (height() - 20) / 2.0, 20, 20);
    const QColor accent = QColor::fromRgba(AppColors::accentBorder);
    painter.setPen(QPen(selected_ ? accent : QColor(255, 255, 255, 180), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (selected_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(ring.adjusted(5, 5, -5, -5));
    }
    qreal x = ring.right() + 14;
    if (!picture_.isEmpty()) {
        const QPixmap pixmap = AssetImage::pixmap(picture_, QSize(kPictureSize, kPictureSize));
        if (!pixmap.isNull()) {
            painter.save();
            // Rotates about the picture's centre: move the origin there, turn 90° per quarter turn
            // (-1 turns counter-clockwise), then draw the pixmap centred at its logical size.
            painter.translate(x + kPictureSize / 2.0, height() / 2.0);
            painter.rotate(90.0 * turns_);
            const QSizeF shown = pixmap.deviceIndependentSize();
            painter.drawPixmap(QPointF(-shown.width() / 2, -shown.height() / 2), pixmap);
            painter.restore();
        }
        // The text starts at 42 px (ring right 28 plus 14), or at 79 px when a 25 px picture and
        // its 12 px gap come first.
        x += kPictureSize + 12;
    }
    const TextStyle style = AppFonts::textDarkTheme().bodyLarge;
    painter.setFont(style.font(label_));
    painter.setPen(style.color);
    painter.drawText(QRectF(x, 0, width() - x - 8, height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

QString PlayerSettingsDrawer::rateLabel(double rate) { return QStringLiteral("x") + QString::number(rate, 'f', 1); }

PlayerSettingsDrawer::PlayerSettingsDrawer(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), callbacks_(std::move(callbacks)) {
    setAttribute(Qt::WA_NoSystemBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    column->addWidget(heading(loc().play_speed()));
    // Rows are added in kRates order, so rateRows_[i] stands for kRates[i], which setPlayRate
    // relies on.
    for (double rate : kRates) {
        auto* row = new DrawerChoiceRow(rateLabel(rate), QString(), 0, [this, rate] {
            if (callbacks_.onRate) callbacks_.onRate(rate);
        });
        rateRows_.append(row);
        column->addWidget(row);
    }
    column->addSpacing(kGroupSpacing);

    column->addWidget(heading(loc().pip_position()));
    // Labels are listed in kCorners order and the loop reads corners[i] for each kCorners index,
    // so both lists must keep the same length and order. The number is the picture's quarter
    // turns.
    const QList<QPair<QString, int>> corners = {
        {loc().pip_bottom_right(), 1},  // the picture points top right: one quarter turn clockwise
        {loc().pip_top_right(), 0},
        {loc().pip_top_left(), -1},
    };
    for (qsizetype i = 0; i < kCorners.size(); ++i) {
        const int corner = kCorners[i];
        auto* row = new DrawerChoiceRow(corners[i].first, QString::fromLatin1(kCornerPicture), corners[i].second, [this, corner] {
            if (callbacks_.onCorner) callbacks_.onCorner(corner);
        });
        cornerRows_.append(row);
        column->addWidget(row);
    }
    column->addSpacing(kGroupSpacing);

    // The heading starts empty and gets its text and number from setSubtitleSize, which the
    // constructor calls last.
    subtitleHeading_ = heading(QString());
    column->addWidget(subtitleHeading_);
    AppSlider::Params slider;
    slider.minimum = kSubtitleMin;
    slider.maximum = kSubtitleMax;
    slider.divisions = kSubtitleDivisions;
    slider.value = kSubtitleMin;
    slider.valueLabel = [](int value) { return QString::number(value); };
    slider.onChanged = [this](int value) {
        if (callbacks_.onSubtitleSize) callbacks_.onSubtitleSize(value);
    };
    slider_ = new AppSlider(slider);
    auto* sliderRow = new QWidget;
    sliderRow->setFixedHeight(DrawerChoiceRow::kHeight);
    auto* sliderLayout = new QVBoxLayout(sliderRow);
    sliderLayout->setContentsMargins(4, 0, 4, 0);
    sliderLayout->addWidget(slider_, 0, Qt::AlignVCenter);
    column->addWidget(sliderRow);
    column->addSpacing(kGroupSpacing);

    column->addWidget(heading(loc().aspect_rate()));
    const QStringList aspects{QStringLiteral("16 : 9"), QStringLiteral("4 : 3")};
    for (int i = 0; i < aspects.size(); ++i) {
        auto* row = new DrawerChoiceRow(aspects[i], QString(), 0, [this, i] {
            if (callbacks_.onAspect) callbacks_.onAspect(i);
        });
        aspectRows_.append(row);
        column->addWidget(row);
    }
    column->addStretch(1);
    // The drawer starts at the smallest size until the bar reports its own.
    setSubtitleSize(kSubtitleMin);
}

void PlayerSettingsDrawer::setPlayRate(double rate) {
    // Compared with a tolerance, so a rate that is 1.0 after arithmetic still marks x1.0. A rate
    // not in the list, such as 1.5, marks no row.
    for (qsizetype i = 0; i < rateRows_.size(); ++i) rateRows_[i]->setSelected(std::abs(kRates[i] - rate) < 1e-9);
}

void PlayerSettingsDrawer::setCorner(int corner) {
    // A stored corner that the drawer does not offer (bottom left) marks no row.
    for (qsizetype i = 0; i < cornerRows_.size(); ++i) cornerRows_[i]->setSelected(kCorners[i] == corner);
}

void PlayerSettingsDrawer::setSubtitleSize(double size) {
    // Truncates: 35.7 shows as 35 in both the heading and the slider.
    const int whole = static_cast<int>(size);
    subtitleHeading_->setText(loc().subtitel_size() + QStringLiteral(" (") + QString::number(whole) + QLatin1Char(')'));
    // The thumb is not moved while the user drags it, so a reported size does not fight the drag.
    if (!slider_->isSliderDown()) slider_->setValue(whole);
}

void PlayerSettingsDrawer::setAspectIndex(int index) {
    // An index outside the two aspects marks no row.
    for (qsizetype i = 0; i < aspectRows_.size(); ++i) aspectRows_[i]->setSelected(i == index);
}

QString PlayerSettingsDrawer::subtitleHeading() const { return subtitleHeading_->text(); }
