#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qvtest {

// Paths of checked-in fixtures and of the shared corpus of real inputs.
QString sourceDir();
QString fixturePath(const QString& relative);
QString corpusPath(const QString& relative);
QByteArray readFile(const QString& path);

// The address a stand-in started in `process` prints on its first line ("listening <base>"),
// or an empty text when it ends or stays silent for `timeoutMs`. Waits by the clock, since on
// a busy machine waitForReadyRead can return early without data.
QString standinBase(QProcess& process, int timeoutMs = 60000);

// Runs the event loop until `task` completes; fails the test after `timeoutMs`.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 15000) {
    QEventLoop loop;
    std::optional<T> result;
    bool done = false;
    auto runner = [](QCoro::Task<T> t, std::optional<T>& out, bool& finished, QEventLoop& l) -> QCoro::Task<> {
        out = co_await t;
        finished = true;
        l.quit();
    };
    auto running = runner(std::move(task), result, done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (!done) {
        ADD_FAILURE() << "task did not finish within " << timeoutMs << " ms";
        throw std::runtime_error("task timed out");
    }
    return std::move(*result);
}

inline void await(QCoro::Task<> task, int timeoutMs = 15000) {
    QEventLoop loop;
    bool done = false;
    auto runner = [](QCoro::Task<> t, bool& finished, QEventLoop& l) -> QCoro::Task<> {
        co_await t;
        finished = true;
        l.quit();
    };
    auto running = runner(std::move(task), done, loop);
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (!done) {
        ADD_FAILURE() << "task did not finish within " << timeoutMs << " ms";
        throw std::runtime_error("task timed out");
    }
}

// Spins the event loop until `condition` holds or `timeoutMs` passed; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Spins the event loop for `ms`.
void spin(int ms);

// A wait that the test completes by hand, to script interleavings.
class Gate : public QObject {
    Q_OBJECT
public:
    QCoro::Task<> wait() {
        if (open_) co_return;
        co_await qCoro(this, &Gate::opened);
    }
    void open() {
        open_ = true;
        emit opened();
    }
signals:
    void opened();

private:
    bool open_ = false;
};

// Records every state a holder publishes.
template <typename Holder>
class StateRecorder {
public:
    using State = std::decay_t<decltype(std::declval<Holder>().state())>;
    explicit StateRecorder(Holder& holder) : context_(new QObject) {
        holder.listen(context_.get(), [this](const State& s) { states.push_back(s); });
    }
    std::vector<State> states;

private:
    std::unique_ptr<QObject> context_;
};

}  // namespace qvtest
