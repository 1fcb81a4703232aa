/*
 * Lays out a channel's logo and title in a row above two ProgrammeLine widgets, the current
 * programme on the left and the next on the right. The two lines split their row evenly around a
 * 100-pixel gap. setChannel and setProgrammes push new content into these children.
 */
#include "views/widgets/channel_info_view.h"

#include "platform/net/network_image.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/content_default_image.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/programme_line.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ChannelInfoView::ChannelInfoView(QWidget* parent) : QWidget(parent) {
    // The widget paints no background of its own, so whatever lies behind it shows through.
    setAttribute(Qt::WA_NoSystemBackground);
    logo_ = new NetworkImage;
    logo_->setFixedSize(kLogoSize, kLogoSize);
    logo_->setFit(ImageFit::contain);
    logo_->setCornerRadius(4);
    logo_->setPlaceholder(new ContentDefaultImage);
    // Separate ContentDefaultImage instances are passed, because one widget cannot sit in two
    // places at once.
    logo_->setErrorWidget(new ContentDefaultImage);
    title_ = new StyledLabel(QString(), AppFonts::textDarkTheme().titleLarge);
    title_->setWordWrap(true);
    title_->setTextFormat(Qt::PlainText);
    // The title is capped at two lines of its font, plus 2 pixels of slack.
    title_->setMaximumHeight(QFontMetrics(title_->font()).lineSpacing() * 2 + 2);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(10);
    head->addWidget(logo_);
    head->addWidget(title_, 1);

    current_ = new ProgrammeLine(true);
    next_ = new ProgrammeLine(false);
    auto* programmes = new QHBoxLayout;
    programmes->setContentsMargins(0, 0, 0, 0);
    programmes->setSpacing(0);
    programmes->addWidget(current_, 1);
    programmes->addSpacing(100);
    programmes->addWidget(next_, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(head);
    column->addLayout(programmes);
}

void ChannelInfoView::setChannel(const QString& icon, const QString& title) {
    // Each value is set only when it changed, so repeated calls with the same channel leave the
    // widgets untouched.
    if (logo_->url() != icon) logo_->setUrl(icon);
    if (title_->text() != title) title_->setText(title);
}

void ChannelInfoView::setProgrammes(const ProgramModelPtr& current, const ProgramModelPtr& next, const QString& videoSize,
                                    qint64 now) {
    // Both lines get the same video size and clock time. Either programme may be null, which is
    // handled by ProgrammeLine.
    current_->setProgramme(current, videoSize, now);
    next_->setProgramme(next, videoSize, now);
}

QString ChannelInfoView::title() const { return title_->text(); }
