#include "bench_support.h"

#include "platform/runtime/memory_tuning.h"

#include <QFile>

#include <sys/resource.h>

namespace qvbench {

double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

double peakMemoryMb() {
    // The memory map's own high-water mark: getrusage's survives exec, so a program started
    // by a big parent would report the parent's peak.
    if (const double hwm = statusMb("VmHWM"); hwm >= 0) return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double currentMemoryMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toDouble() * 4096.0 / (1024.0 * 1024.0);
}

void applyAppHeapSettings() {
    if (!qEnvironmentVariableIsSet("QV_BENCH_DEFAULT_HEAP")) MemoryTuning::apply();
}

QString sourceDir() { return QStringLiteral(QV_SOURCE_DIR); }
QString buildDir() { return QStringLiteral(QV_BUILD_DIR); }

}  // namespace qvbench
