/*
 * Builds and paints the rows of a programme list. textsOf turns a programme's start and stop,
 * given as epoch seconds, into clock times in the given format and pairs them with the decoded
 * title. rowExtent gives the fixed row height. paintItem draws the texts that the surrounding
 * ProgramList cached for that row: the times at their own width, then the title elided into the
 * width that is left. The delegate stores no texts itself, so it paints only inside a ProgramList.
 */
#include "views/channels/widgets/program_item.h"

#include "shared/theme/app_fonts.h"
#include "views/channels/widgets/program_list.h"
#include "views/widgets/playback_info.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Both kinds of row share the size kTextSize and differ only in colour: kCurrentColor for the
// selected row, white for every other row.
TextStyle rowStyle(bool current) {
    const TextStyle base = AppFonts::textDarkTheme().titleSmall.withSize(ProgramItem::kTextSize);
    return base.withColor(current ? QColor::fromRgba(ProgramItem::kCurrentColor) : QColor(Qt::white));
}

QString clockTime(const QString& epochSeconds, const TimeFormat& format) {
    bool ok = false;
    // Surrounding whitespace is trimmed before parsing. An empty or non-numeric value leaves ok
    // false and gives an empty time, so a programme with neither time shows just " - ".
    const qint64 seconds = epochSeconds.trimmed().toLongLong(&ok);
    return ok ? format.format(QDateTime::fromSecsSinceEpoch(seconds)) : QString();
}

}  // namespace

ProgramItem::Texts ProgramItem::textsOf(const ProgramModel& program, const TimeFormat& format) {
    return Texts{clockTime(program.startTimestamp, format) + QStringLiteral(" - ") + clockTime(program.stopTimestamp, format),
                 PlaybackInfo::decodedTitle(program)};
}

// The font's line height is rounded up and kSpaceBelow is added. For example, a line height of
// 22.4 gives 23 + 10 = 33 px per row.
int ProgramItem::rowExtent() {
    return int(std::ceil(QFontMetricsF(rowStyle(false).font()).height())) + kSpaceBelow;
}

void ProgramItem::paintItem(QPainter& p, const RecordItem& item) const {
    const auto* list = qobject_cast<const ProgramList*>(item.view);
    if (!list) return;
    const Texts* texts = list->textsAt(item.row);
    // A row past the end of the list's cached texts paints nothing.
    if (!texts) return;
    const TextStyle style = rowStyle(item.selected);
    p.setPen(style.color);
    p.setFont(style.font(texts->times));
    // The bottom kSpaceBelow pixels of the row stay empty and form the gap between rows.
    const QRectF line(item.rect.left(), item.rect.top(), item.rect.width(), item.rect.height() - kSpaceBelow);
    // The width is rounded up so the times are never clipped. The title then starts kGap pixels
    // after them.
    const double timesWidth = std::ceil(QFontMetricsF(p.font()).horizontalAdvance(texts->times));
    p.drawText(QRectF(line.left(), line.top(), timesWidth, line.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               texts->times);
    const double titleLeft = line.left() + timesWidth + kGap;
    // Example: a row 300 px wide with times 110 px wide puts the title at 130 and gives it 170 px.
    // qMax keeps the width at zero when the times fill the row.
    const double titleWidth = qMax(0.0, line.right() - titleLeft);
    p.setFont(style.font(texts->title));
    p.drawText(QRectF(titleLeft, line.top(), titleWidth, line.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(texts->title, Qt::ElideRight, titleWidth));
}
