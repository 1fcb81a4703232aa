#pragma once

#include "support/scoped_env_var.h"

#include <ctime>
#include <optional>

namespace qvtest {

// Runs a scope in the given local time zone of the device. Qt reads local time through the C
// library, which re-reads TZ only on tzset().
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : tz_(std::in_place, "TZ", zone) { tzset(); }
    ~ScopedTimeZone() {
        tz_.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnvVar> tz_;
};

}  // namespace qvtest
