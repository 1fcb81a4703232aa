#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

// A worker's result, moved out of its future. Awaiting a future gives a copy of its result,
// and the awaiter's watcher keeps the future until the event loop deletes it: a big result
// (a whole catalogue) would have a second owner for that long, and whoever drops the last
// reference (the UI thread, then) pays for freeing it.
//
// A cancelled future gives T{}, made here rather than passed in: g++ 12 copies a braced
// aggregate argument of a coroutine bit by bit instead of constructing the parameter, so the
// caller's temporary and the parameter were destroyed as two owners of one state (with a
// QFuture inside, one reference count released twice: a write into freed memory).
template <typename T>
QCoro::Task<T> takeFutureResult(QFuture<T> future) {
    // The copy the await gives is dropped at once.
    co_await future;
    if (!future.isValid() || future.resultCount() == 0) co_return T{};
    co_return future.takeResult();
}
