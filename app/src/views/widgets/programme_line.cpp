/*
 * Shows one programme as a single row of labels, in one of two mirrored orders chosen at
 * construction. The constructor builds the row hidden; setProgramme then fills the text, decides
 * whether the live badge and the video size appear, and shows or hides the whole row. The
 * accessors read their answers back from those labels and their visibility.
 */
#include "views/widgets/programme_line.h"

#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/live_mark_widget.h"
#include "views/widgets/playback_info.h"

#include <QHBoxLayout>

ProgrammeLine::ProgrammeLine(bool isLeft, QWidget* parent) : QWidget(parent), isLeft_(isLeft) {
    setAttribute(Qt::WA_NoSystemBackground);
    const TextStyle style = AppFonts::textDarkTheme().bodyLarge.withSize(kTextSize);
    mark_ = new LiveMarkWidget;
    size_ = new StyledLabel(QString(), style);
    // The text aligns towards the outer edge of its side. With an Ignored horizontal policy, a
    // long title is cut off by the row instead of widening it.
    text_ = new StyledLabel(QString(), style, (isLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    text_->setTextFormat(Qt::PlainText);
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // On the left the order is badge, size, gap, text; on the right it is text, gap, badge, and
    // the size label is never laid out.
    if (isLeft) {
        row->addWidget(mark_);
        row->addWidget(size_);
        row->addSpacing(5);
        row->addWidget(text_, 1);
    } else {
        row->addWidget(text_, 1);
        row->addSpacing(5);
        row->addWidget(mark_);
    }
    size_->setVisible(false);
    mark_->setVisible(false);
    setVisible(false);
}

// A null programme is still stored, so the accessors report nothing even though the labels keep
// their old text.
void ProgrammeLine::setProgramme(const ProgramModelPtr& programme, const QString& videoSize, qint64 now) {
    programme_ = programme;
    if (!programme) {
        setVisible(false);
        return;
    }
    const bool running = PlaybackInfo::isRunning(*programme, now);
    const QString text = PlaybackInfo::programmeText(*programme);
    // Labels are set only when the text differs, so repeated calls with the same programme leave
    // them untouched.
    if (text_->text() != text) text_->setText(text);
    mark_->setVisible(running);
    // For example, a running programme on the left with "1920x1080" shows the size, while the same
    // call on the right line never does.
    const bool withSize = isLeft_ && running && !videoSize.isEmpty();
    if (size_->text() != videoSize) size_->setText(videoSize);
    size_->setVisible(withSize);
    setVisible(true);
}

QString ProgrammeLine::text() const { return programme_ ? text_->text() : QString(); }
bool ProgrammeLine::showsLiveMark() const { return programme_ && !mark_->isHidden(); }
QString ProgrammeLine::shownVideoSize() const { return programme_ && !size_->isHidden() ? size_->text() : QString(); }
