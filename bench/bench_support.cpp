#include "bench_support.h"

#include "platform/memory_tuning.h"

#include <QFile>

#include <sys/resource.h>

namespace qvbench {

double peakMemoryMb() {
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
