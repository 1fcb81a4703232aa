#include "blocs/user/user_bloc.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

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

TEST(UserBlocTest, HolderGoneDuringThePauseIsNotTouched) {
    auto bloc = std::make_unique<UserBloc>();
    bloc->updateExpired(QStringLiteral("1"));
    bloc.reset();
    qvtest::spin(int(UserBloc::kUpdatePause.count()) + 50);
    SUCCEED();
}

}  // namespace
