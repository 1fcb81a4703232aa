/*
 * Starts tools/standin/standin.py with python3 from the source directory, on port 0 with a
 * 600-second limit plus the caller's arguments, and reads the service's base address from the
 * running process. The destructor stops a child that is still running.
 */
#include "standin_service.h"

#include "support/test_support.h"

#include <QProcessEnvironment>

StandinService::StandinService(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps Python from writing bytecode files into the source tree it runs from.
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(qvtest::sourceDir());
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral("tools/standin/standin.py"), QStringLiteral("--port"),
                                                          QStringLiteral("0"), QStringLiteral("--quiet"),
                                                          QStringLiteral("--time-limit"), QStringLiteral("600")} +
                                                  arguments);
    base_ = qvtest::standinBase(process_);
}

StandinService::~StandinService() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    // Kills only after terminate went unheeded for 3 s, then waits up to 1 s more for the process
    // to end.
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(1000);
    }
}
