#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace qvbench {

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value below which `share` (0 to 1) of the values lie: the nearest rank.
inline double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = size_t(std::ceil(share * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// Prints one figure line: "<figure>: <value> <unit>".
inline void figure(const char* name, double value, const char* unit) {
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// A memory figure of /proc/self/status ("VmHWM", "RssFile", ...) in MiB; -1 when absent.
double statusMb(const char* field);
// Peak resident memory of this process so far, in MiB.
double peakMemoryMb();
// Current resident memory, in MiB.
double currentMemoryMb();

// The heap settings the player applies at start-up (MemoryTuning), so that a benchmark
// measures the player's own allocation behaviour. Call first in main(). With the
// environment variable QV_BENCH_DEFAULT_HEAP set, the allocator keeps its defaults instead
// (for comparisons).
void applyAppHeapSettings();

QString sourceDir();
QString buildDir();

// Runs the event loop until `condition` holds; false once `timeoutMs` passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

// The project's stand-in services (tools/standin/standin.py) on a free port of 127.0.0.1, for
// the length of one benchmark; `arguments` come after the common ones.
class Standin {
public:
    explicit Standin(const QStringList& arguments = {});
    ~Standin();
    // Empty when the stand-in did not start.
    QString base() const { return base_; }
    // A POST of JSON to one of its control routes; true for a 2xx answer.
    bool post(const QString& path, const QByteArray& json);

private:
    QProcess process_;
    QString base_;
};

// The mpv command-line player on `url` under the same display: from its log line "Done
// loading scripts." (initialised, the open starts) to "first video frame after restart shown"
// (presented), with --vo=gpu on X11/EGL, a 640 x 360 window made before the open, the agent
// as the http-user-agent header field and `options` (demuxer, cache, audio). Nothing when it
// shows no frame within 20 s.
std::optional<double> mpvFirstFrameMs(const QString& url, const QString& agent, const QStringList& options);

// The same mpv playing `from` for `settleMs` after its first frame, then told over its IPC
// socket to load `to` in its place (as a running player switches channels): from the log line
// of that command to the first shown frame of `to`. It includes what every switch costs and
// an open does not: closing the stream before, whose reading thread ends only once its
// blocked network read returns.
std::optional<double> mpvSwitchMs(const QString& from, const QString& to, const QString& agent,
                                  const QStringList& options, int settleMs);

}  // namespace qvbench
