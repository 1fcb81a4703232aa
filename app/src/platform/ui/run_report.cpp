/*
 * Formats and prints report lines, switched on by a non-empty environment variable that is read
 * once.
 */
#include "platform/ui/run_report.h"

#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace RunReport {

bool enabled() {
    static const bool on = !qEnvironmentVariableIsEmpty("QV_REPORT_HOME");
    return on;
}

QString place(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return QStringLiteral("-");
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

QString word(const QString& id) {
    // Percent-encoding turns spaces, commas, "@" and ";" inside an id into escapes, so each id
    // stays one word.
    return id.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(QUrl::toPercentEncoding(id));
}

void write(const QString& line) {
    const QByteArray text = "qv: " + line.toUtf8() + '\n';
    std::fputs(text.constData(), stdout);
    // The flush makes each line readable by the outside reader at once.
    std::fflush(stdout);
}

}  // namespace RunReport
