/*
 * Draws the bottom bar's time line in one of three ways. For a seekable item it shows only the
 * position and duration texts and draws no line. For a live programme it draws a partly white line
 * with the programme's start and stop times under it. For the live mark it draws a full white
 * line, with the video size when one is given, above the line. Both show methods set the mode, the
 * white share, the texts and which rows are visible, then ask for a repaint. paintEvent and
 * lineRect then draw the line from those values.
 */
#include "views/widgets/player_indicator_view.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/live_mark_widget.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Truncates toward zero, so 90.9 s is shown as 90 s.
qint64 wholeSeconds(MediaTime t) { return std::chrono::duration_cast<std::chrono::seconds>(t).count(); }
// Each tick sends the same text again, so an unchanged label is left alone and does no relabel
// work.
void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}
}  // namespace

PlayerIndicatorView::PlayerIndicatorView(QWidget* parent) : QWidget(parent) {
    // No background is filled before painting, so whatever lies under the widget shows around the
    // texts and the line.
    setAttribute(Qt::WA_NoSystemBackground);
    const TextStyle positionStyle = AppFonts::textDarkTheme().bodyLarge.withSize(kPositionTextSize);
    const TextStyle timeStyle = AppFonts::textDarkTheme().bodyMedium;

    topRow_ = new QWidget;
    mark_ = new LiveMarkWidget;
    size_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodyLarge);
    positionLeft_ = new StyledLabel(QString(), positionStyle);
    positionRight_ = new StyledLabel(QString(), positionStyle, Qt::AlignRight | Qt::AlignVCenter);
    auto* top = new QHBoxLayout(topRow_);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(mark_);
    top->addWidget(size_);
    top->addWidget(positionLeft_);
    top->addStretch(1);
    top->addWidget(positionRight_);

    bottomRow_ = new QWidget;
    startText_ = new StyledLabel(QString(), timeStyle);
    stopText_ = new StyledLabel(QString(), timeStyle, Qt::AlignRight | Qt::AlignVCenter);
    auto* bottom = new QHBoxLayout(bottomRow_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(startText_);
    bottom->addStretch(1);
    bottom->addWidget(stopText_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(topRow_);
    // The line is painted in the gap between the rows.
    column->addSpacing(kLineHeight);
    column->addWidget(bottomRow_);
    // Starts in positions mode with a zero position and duration, so the texts are set before the
    // first report.
    showPositions(MediaTime{0}, MediaTime{0});
}

void PlayerIndicatorView::showPositions(MediaTime position, MediaTime duration) {
    // Share 0, and paintEvent returns early in this mode, so only the two texts appear.
    mode_ = PlaybackInfo::Indicator::positions;
    share_ = 0;
    setText(positionLeft_, UtilRepository::getTimeStrFromSeconds(wholeSeconds(position)));
    setText(positionRight_, UtilRepository::getTimeStrFromSeconds(wholeSeconds(duration)));
    topRow_->setVisible(true);
    mark_->setVisible(false);
    size_->setVisible(false);
    positionLeft_->setVisible(true);
    positionRight_->setVisible(true);
    bottomRow_->setVisible(false);
    update();
}

// `current` is dereferenced only in the progress case, so the mode PlaybackInfo picks decides
// whether it must be non-null.
void PlayerIndicatorView::showLive(const ProgramModel* current, const QString& videoSize, qint64 now) {
    mode_ = PlaybackInfo::indicator(true, current, now);
    positionLeft_->setVisible(false);
    positionRight_->setVisible(false);
    switch (mode_) {
    case PlaybackInfo::Indicator::liveMark:
        share_ = 1;
        topRow_->setVisible(true);
        mark_->setVisible(true);
        setText(size_, videoSize);
        size_->setVisible(!videoSize.isEmpty());
        bottomRow_->setVisible(false);
        break;
    case PlaybackInfo::Indicator::progress: {
        // The white part is PlaybackInfo's share for `now` within the programme; any other mode
        // uses 1.
        share_ = PlaybackInfo::liveShare(*current, now);
        topRow_->setVisible(false);
        const UtilRepository& util = ServiceLocator::instance().get<UtilRepository>();
        // When a time cannot be formatted, the label is left empty instead of keeping the old
        // programme's time.
        setText(startText_, util.getProgramTime(current->startTimestamp).value_or(QString()));
        setText(stopText_, util.getProgramTime(current->stopTimestamp).value_or(QString()));
        bottomRow_->setVisible(true);
        break;
    }
    // Any other mode hides both rows and keeps a full white line, which lineRect places at the
    // top.
    default:
        share_ = 1;
        topRow_->setVisible(false);
        bottomRow_->setVisible(false);
        break;
    }
    update();
}

QString PlayerIndicatorView::leftText() const {
    if (mode_ == PlaybackInfo::Indicator::positions) return positionLeft_->text();
    if (mode_ == PlaybackInfo::Indicator::progress) return startText_->text();
    return QString();
}

QString PlayerIndicatorView::rightText() const {
    if (mode_ == PlaybackInfo::Indicator::positions) return positionRight_->text();
    if (mode_ == PlaybackInfo::Indicator::progress) return stopText_->text();
    return QString();
}

bool PlayerIndicatorView::showsLiveMark() const { return mode_ == PlaybackInfo::Indicator::liveMark; }
QString PlayerIndicatorView::shownVideoSize() const { return showsLiveMark() ? size_->text() : QString(); }

QRect PlayerIndicatorView::lineRect() const {
    // With the top row shown, the line starts at the row's bottom plus the layout spacing, which
    // is where the reserved gap begins: a 24 px row and spacing 4 give y = 28. With the row
    // hidden, the gap is first in the layout, at 0.
    const int y = topRow_->isVisible() ? topRow_->geometry().bottom() + 1 + layout()->spacing() : 0;
    return QRect(0, y, width(), kLineHeight);
}

void PlayerIndicatorView::paintEvent(QPaintEvent*) {
    if (mode_ == PlaybackInfo::Indicator::positions) return;
    QPainter painter(this);
    const QRect line = lineRect();
    // The white width is rounded: a 300 px line at share 0.25 is 75 px white and 225 px faint.
    const int white = qRound(line.width() * share_);
    painter.fillRect(QRect(line.x(), line.y(), white, line.height()), Qt::white);
    painter.fillRect(QRect(line.x() + white, line.y(), line.width() - white, line.height()), QColor::fromRgba(kFaintWhite));
}
