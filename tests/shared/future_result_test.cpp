#include "shared/utils/future_result.h"
#include "support/test_support.h"

#include <QList>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace {

// Knows every object of its kind that a constructor made: one destroyed without having been
// constructed is a copy the compiler made behind the constructors.
struct Witness {
    static inline std::set<const Witness*> live;
    static inline int strays = 0;
    Witness() { live.insert(this); }
    Witness(const Witness&) { live.insert(this); }
    Witness(Witness&&) noexcept { live.insert(this); }
    Witness& operator=(const Witness&) = default;
    Witness& operator=(Witness&&) noexcept = default;
    ~Witness() {
        if (!live.erase(this)) ++strays;
    }
};

// Shaped like the catalogues a load hands over: an aggregate of lists with a future inside.
struct Lists {
    QList<int> values;
    QFuture<int> pending;
    Witness witness;
};

}  // namespace

// The result is moved out of the worker's future into the awaiting coroutine, and no object
// of the result's type is ever destroyed without having been constructed (g++ 12 copied a
// braced aggregate argument of a coroutine bit by bit, and the two copies shared one future's
// state: its reference count was released twice).
TEST(FutureResultTest, TakesTheResultAndMakesEveryObjectThroughItsConstructors) {
    Witness::strays = 0;
    std::optional<Lists> taken;
    qvtest::await([](std::optional<Lists>& out) -> QCoro::Task<> {
        QFuture<Lists> running = QtConcurrent::run([] {
            Lists lists;
            lists.values = {1, 2, 3};
            return lists;
        });
        out = co_await takeFutureResult(std::move(running));
    }(taken));
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->values, (QList<int>{1, 2, 3}));
    taken.reset();
    EXPECT_EQ(Witness::strays, 0);
    EXPECT_TRUE(Witness::live.empty());
}
