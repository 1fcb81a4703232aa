#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The stand-in services (tools/standin/standin.py) in a child process on 127.0.0.1 and a
// free port. Stops with the object, and by itself after ten minutes.
class StandinService {
public:
    explicit StandinService(const QStringList& arguments);
    ~StandinService();

    // Empty when the stand-in did not start.
    QString base() const { return base_; }

private:
    QProcess process_;
    QString base_;
};
