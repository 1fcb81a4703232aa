#include "blocs/user/user_bloc.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <new>

namespace {

TEST(UserBlocTest, EveryExpiryUpdatePublishesBothStatesEvenForTheSameText) {
    UserBloc bloc;
    qvtest::StateRecorder<UserBloc> published(bloc);
    for (int i = 0; i < 2; ++i) {
        bloc.updateExpired(QStringLiteral("1767225600"));
        ASSERT_TRUE(qvtest::waitUntil([&] { return published.states.size() == size_t(2 * (i + 1)); }));
    }
    const std::vector<UserState> expected{
        {UserProcessStatus::EXPIRE_UPDATE, ""},
        {UserProcessStatus::EXPIRE_UPDATED, "1767225600"},
        {UserProcessStatus::EXPIRE_UPDATE, "1767225600"},
        {UserProcessStatus::EXPIRE_UPDATED, "1767225600"},
    };
    EXPECT_EQ(published.states, expected);
}

// The holder lives in memory the test owns: once it is gone the bytes are overwritten with a
// pattern, so a handler that went on after its pause would read garbage (and crash) or write
// its state over the pattern.
TEST(UserBlocTest, HolderGoneDuringThePauseIsNotTouched) {
    alignas(UserBloc) std::array<unsigned char, sizeof(UserBloc)> memory;
    auto* bloc = new (memory.data()) UserBloc;
    bloc->updateExpired(QStringLiteral("1"));
    ASSERT_EQ(bloc->state().status, UserProcessStatus::EXPIRE_UPDATE);
    bloc->~UserBloc();
    memory.fill(0xA5);
    qvtest::spin(int(UserBloc::kUpdatePause.count()) + 100);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](unsigned char b) { return b == 0xA5; }));
}

}  // namespace
