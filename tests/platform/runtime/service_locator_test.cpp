/*
 * Tests the registry returned by getIt(): lazy singletons built on first get and then reused,
 * creation order against registration order when one constructor fetches another service,
 * asynchronous singletons that count as ready only once their start task ends, and replacing an
 * instance. The fixture resets the registry before and after each test and zeroes Counter::made,
 * which counts every Counter constructed, so no test sees another's entries or counts.
 */
#include "platform/runtime/service_locator.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    static inline int made = 0;
    Counter() { ++made; }
};

struct NeedsCounter {
    // Fetching Counter here means building a NeedsCounter builds a Counter inside its constructor.
    NeedsCounter() { getIt().get<Counter>(); }
};

class ServiceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        getIt().reset();
        Counter::made = 0;
    }
    void TearDown() override { getIt().reset(); }
};

TEST_F(ServiceLocatorTest, LazyEntryIsMadeOnceOnFirstUse) {
    // Registering only stores the factory: nothing is constructed yet.
    getIt().registerLazySingleton<Counter>([] { return new Counter; });
    EXPECT_EQ(Counter::made, 0);
    Counter* first = &getIt().get<Counter>();
    Counter* second = &getIt().get<Counter>();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Counter::made, 1);
}

TEST_F(ServiceLocatorTest, CreationFollowsFirstUseNotRegistration) {
    getIt().registerLazySingleton<NeedsCounter>([] { return new NeedsCounter; });
    getIt().registerLazySingleton<Counter>([] { return new Counter; });
    // A single get builds both services, Counter first.
    getIt().get<NeedsCounter>();
    const auto& created = getIt().creationOrder();
    ASSERT_EQ(created.size(), 2u);
    // The dependency finishes first, inside the dependent's constructor.
    EXPECT_EQ(created[0], std::type_index(typeid(Counter)));
    EXPECT_EQ(created[1], std::type_index(typeid(NeedsCounter)));
    // Registration order is untouched by the nested creation: NeedsCounter was registered first.
    EXPECT_EQ(getIt().registrationOrder()[0], std::type_index(typeid(NeedsCounter)));
}

TEST_F(ServiceLocatorTest, ReadyOnlyAfterAsynchronousStartFinished) {
    qvtest::Gate gate;
    bool started = false;
    // The factory returns a function-local static, so the registry holds one Counter for the whole
    // program.
    getIt().registerSingletonAsync<Counter>([] { static Counter c; return &c; },
                                            [&](Counter&) -> QCoro::Task<> {
                                                started = true;
                                                co_await gate.wait();
                                            });
    bool ready = false;
    // Named: the coroutine reads its captures through the lambda, which must outlive it.
    auto waiter = [&]() -> QCoro::Task<> {
        co_await getIt().allReady();
        ready = true;
    };
    auto waiting = waiter();
    // By the time waiter() returns at its first suspension, the start task has already run up to
    // its wait on the gate.
    EXPECT_TRUE(started);
    // Events are processed for a while, and still nothing is ready while the gate stays closed.
    qvtest::spin(20);
    EXPECT_FALSE(ready);
    gate.open();
    EXPECT_TRUE(qvtest::waitUntil([&] { return ready; }));
}

TEST_F(ServiceLocatorTest, ReplacedInstanceIsWhatCallersGet) {
    getIt().registerLazySingleton<Counter>([] { return new Counter; });
    Counter fake;
    const int before = Counter::made;
    // Replaced before any get, the lazy factory never runs, so the count of Counters made does not
    // move.
    getIt().replaceInstance<Counter>(&fake);
    EXPECT_EQ(&getIt().get<Counter>(), &fake);
    EXPECT_EQ(Counter::made, before);
}

}  // namespace
