#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

// A worker's result, moved out of its future. Awaiting a future gives a copy of its result,
// and the awaiter's watcher keeps the future until the event loop deletes it: a big result
// (a whole catalogue) would have a second owner for that long, and whoever drops the last
// reference (the UI thread, then) pays for freeing it.
template <typename T>
QCoro::Task<T> takeFutureResult(QFuture<T> future, T whenCancelled = T{}) {
    // The copy the await gives is dropped at once.
    co_await future;
    if (!future.isValid() || future.resultCount() == 0) co_return whenCancelled;
    co_return future.takeResult();
}
