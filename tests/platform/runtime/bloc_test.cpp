/*
 * Drives Bloc<CounterState> through a small counter: events passed to add() go to the coroutine
 * handler registered with on<> for their type, handlers change state with emitState(), and a
 * StateRecorder collects each published state. The tests show that a handler suspended at a
 * co_await lets the next event run at once, that a state equal to the current one under operator==
 * is neither published nor kept, and that a new bloc starts in INIT.
 */
#include "platform/runtime/bloc.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

enum class Status { INIT, LOADING, LOADED };

struct CounterState {
    Status status = Status::INIT;
    int value = 0;
    QString note;  // not a listed field: changes of it alone are not published
    // Equality leaves note out, which is what lets Touch build a state the bloc treats as
    // unchanged.
    bool operator==(const CounterState& o) const { return status == o.status && value == o.value; }
};

// The handler stays suspended on gate until the test opens it.
struct SlowAdd {
    int amount;
    qvtest::Gate* gate;
};
struct Set {
    int value;
};
struct Touch {
    QString note;
};

class CounterBloc : public Bloc<CounterState> {
public:
    CounterBloc() : Bloc<CounterState>(CounterState{}) {
        on<SlowAdd>([this](const SlowAdd& e) { return onSlowAdd(e); });
        on<Set>([this](const Set& e) -> QCoro::Task<> {
            // Keeps the current note, so Set changes only status and value.
            emitState({Status::LOADED, e.value, state().note});
            co_return;
        });
        on<Touch>([this](const Touch& e) -> QCoro::Task<> {
            CounterState s = state();
            s.note = e.note;
            emitState(s);
            co_return;
        });
    }

private:
    QCoro::Task<> onSlowAdd(const SlowAdd& e) {
        // LOADING is published with the value as it stands before the wait.
        emitState({Status::LOADING, state().value, state().note});
        co_await e.gate->wait();
        // Read again after the wait: another handler may have run.
        emitState({Status::LOADED, state().value + e.amount, state().note});
    }
};

TEST(Bloc, HandlersInterleaveAtTheirWaitsAndReadStateAgain) {
    CounterBloc bloc;
    qvtest::StateRecorder<CounterBloc> recorder(bloc);
    qvtest::Gate gate;
    bloc.add(SlowAdd{5, &gate});
    // The slow handler is suspended; a second event runs at once instead of queueing.
    bloc.add(Set{100});
    // Set has already run although SlowAdd has not finished, so the value is 100 before the gate
    // opens.
    EXPECT_EQ(bloc.state().value, 100);
    gate.open();
    // The three states are LOADING with 0, LOADED with 100 from Set, then LOADED with 105: the
    // slow handler adds its 5 to the re-read 100, not to the 0 it started from.
    ASSERT_TRUE(qvtest::waitUntil([&] { return recorder.states.size() == 3; }));
    EXPECT_EQ(recorder.states[0].status, Status::LOADING);
    EXPECT_EQ(recorder.states[1].value, 100);
    EXPECT_EQ(recorder.states[2].value, 105);
}

TEST(Bloc, EqualStateByListedFieldsIsNotPublished) {
    CounterBloc bloc;
    qvtest::StateRecorder<CounterBloc> recorder(bloc);
    bloc.add(Set{1});
    // The second Set builds LOADED with 1 again, equal to the current state, so it is not
    // published.
    bloc.add(Set{1});
    bloc.add(Touch{"only an unlisted field"});
    EXPECT_EQ(recorder.states.size(), 1u);
    // Touch's state was not stored either: the note never changed.
    EXPECT_EQ(bloc.state().note, "");
}

TEST(Bloc, StatusStartsAtInit) {
    CounterBloc bloc;
    EXPECT_EQ(bloc.state().status, Status::INIT);
}

}  // namespace
