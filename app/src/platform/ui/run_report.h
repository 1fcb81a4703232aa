#pragma once

#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

// Lines that the end-to-end journeys and the benchmarks read on standard output to follow the
// program from outside (only with QV_REPORT_HOME set): what a screen shows and where its
// controls are, so that a run can point and click as a person would.
namespace RunReport {

bool enabled();
// "x,y,width,height" of the widget in screen coordinates; "-" when it is not shown.
QString place(const QWidget* widget);
// An id as one word of a report line (ids may hold spaces: M3U groups are whole texts).
QString word(const QString& id);
// Writes "qv: <line>" and a line break, at once. Lines are formatted with one multi-argument
// arg() call: a word may hold "%" and a digit, which a later arg() would replace.
void write(const QString& line);

// "<id>@x,y,width,height;..." for the rows of a list or grid view that are on screen (the
// part not clipped by the views around it), at most `max`; "-" when none is.
template <typename View, typename IdOf>
QString rows(const View* view, IdOf idOf, int max = 30) {
    if (!view || !view->isVisible()) return QStringLiteral("-");
    const QWidget* viewport = view->viewport();
    const QRect shown = viewport->visibleRegion().boundingRect();
    QStringList out;
    const int last = view->lastVisibleRow();
    for (int row = view->firstVisibleRow(); row >= 0 && row <= last && out.size() < max; ++row) {
        const QRect r = view->rowRect(row).intersected(shown);
        if (r.isEmpty()) continue;
        const QPoint at = viewport->mapToGlobal(r.topLeft());
        // Joined, not formatted: an id may hold "%" and a number after it.
        out.append(word(idOf(row)) + u'@' + QString::number(at.x()) + u',' + QString::number(at.y()) + u',' +
                   QString::number(r.width()) + u',' + QString::number(r.height()));
    }
    return out.isEmpty() ? QStringLiteral("-") : out.join(u';');
}

}  // namespace RunReport
