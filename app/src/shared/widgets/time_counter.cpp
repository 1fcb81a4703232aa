/*
 * Shows the current local time in a centred label, formatted with the time format UtilRepository
 * returns, and reads the time again on a repeating QTimer the widget owns.
 */
#include "shared/widgets/time_counter.h"

#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/widgets/styled_label.h"

#include <QDateTime>
#include <QHBoxLayout>

TimeCounter::TimeCounter(QWidget* parent) : QWidget(parent), timerSubscription_(this) {
    setAttribute(Qt::WA_NoSystemBackground);
    label_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodyMedium.withSize(18), Qt::AlignCenter, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    timerSubscription_.setInterval(kRefreshMs);
    connect(&timerSubscription_, &QTimer::timeout, this, &TimeCounter::refresh);
    timerSubscription_.start();
    // The first reading happens at once, so the label is not blank until the first tick.
    refresh();
}

QString TimeCounter::text() const { return label_->text(); }

void TimeCounter::refresh() {
    label_->setText(getIt().get<UtilRepository>().getTimeFormat().format(QDateTime::currentDateTime()));
}
