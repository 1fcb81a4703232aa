// Live TV and catch-up figures. Run under a display for the ones that show video:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/qv-bench-live
// QV_BENCH_RUNS sets the number of runs per figure.
#include "bench_support.h"
#include "catchup_grid_bench.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv) {
    qvbench::applyAppHeapSettings();
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("QV_BENCH_RUNS", &ok);
    catchupGridFigure(ok && runs > 0 ? runs : 9);
    return 0;
}
