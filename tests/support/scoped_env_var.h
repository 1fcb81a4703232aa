#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qvtest {

// Sets an environment variable for one scope and puts back what was there, unset included.
class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const QByteArray& value)
        : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name_, value);
    }
    ~ScopedEnvVar() {
        if (had_) qputenv(name_, saved_);
        else qunsetenv(name_);
    }
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

}  // namespace qvtest
