#include "core/futures/validation.h"
#include "core/json/json.h"
#include "core/observable/seq.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_counter_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"

namespace ZuGameEngine {
namespace {

class Profile : public PlayerDataTest {
protected:
    Profile() {
        addSettings({{"accountLevelTableId", "vip"}, {"startingLobbyPortrait", "knight"}});
        installYaml<LevelTableInfo>(
            "- {levelId: vip, levelingMethod: exp, levelInfos: [{level: 1, expToNextLevel: 10}, {level: 2}]}");
        useControllers<UserProfileController, VipController, UserCounterController>();
        logIn();
    }

    UserProfileController& profile = UserProfileController::instance();
};

TEST_F(Profile, ANewPlayerGetsOneAndItsChangesLast) {
    const std::string id = profile.userId();
    EXPECT_EQ(id.size(), 20);
    EXPECT_EQ(profile.currentStage(), (WorldStage{"", -1}));
    EXPECT_EQ(refusalOf(profile.setLobbyPortrait("knight")), "PROFILE_SAME_LOBBY_PORTRAIT_ALREADY_SET");
    profile.setLobbyPortrait("archer");
    profile.setCurrentStage({"frost-peak", 12});
    profile.gainExp(15);
    VipController::instance().grantVipExp(15);

    saveAndRestart();
    EXPECT_EQ(profile.userId(), id);
    EXPECT_EQ(profile.lobbyPortrait(), "archer");
    EXPECT_EQ(profile.currentStage(), (WorldStage{"frost-peak", 12}));
    EXPECT_EQ(profile.levelRecord(), LevelRecord("vip", 2));
    EXPECT_EQ(VipController::instance().levelRecord()->content().exp, 5);
}

/// Online the profile comes from the back end's answer; the save still has to name the player it belongs to, or a copy
/// of another player could not be told from this one's when the cloud's copy is compared with it.
TEST_F(Profile, ASaveKeepsTheIdOfTheBackEndPlayerItWasFirstPlayedUnder) {
    const auto logInAs = [&](const std::string& id) {
        const UserData online(
            Json::parse(R"({"profile": {"userId": ")" + id + R"(", "username": ")" + id + R"(", "createdAt": 0}})"),
            userData().localData());
        profile.initialize(online);
    };
    const auto savedId = [&] { return userData().getLocalSingletonRecord("profile")->getString("userId"); };
    // What a save played online held so far: the members that the profile writes back, and no id.
    userData().setLocalSingletonRecord("profile", Json::parse(R"({"currentStage": "world_1-1"})"));

    logInAs("backEndPlayer1");
    EXPECT_EQ(profile.userId(), "backEndPlayer1");
    EXPECT_EQ(savedId(), "backEndPlayer1");

    // Another login of the same save, as after the back end made this machine a new player, shows the new id and
    // leaves the save's.
    logInAs("backEndPlayer2");
    EXPECT_EQ(profile.userId(), "backEndPlayer2");
    EXPECT_EQ(savedId(), "backEndPlayer1");
}

TEST_F(Profile, CounterSubscribersKeepTheirLargestAdvance) {
    UserCounterController& counters = UserCounterController::instance();
    counters.incrementCounter("wins", 5);
    EXPECT_TRUE(counters.trySubscribeCounter("wins", "quest"));
    EXPECT_FALSE(counters.trySubscribeCounter("wins", "quest"));
    counters.incrementCounter("wins", 3);
    counters.resetCounter("wins");
    counters.incrementCounter("wins", 2);
    saveAndRestart();
    EXPECT_EQ(counters.getSubscribedCount("wins", "quest"), 3);
    EXPECT_EQ(counters.getMaxCount("wins"), 8);
    EXPECT_EQ(refusalOf(counters.tryResetSubscribedCounter("wins", "quest", true)),
              "RESET_USER_COUNTER_SUBSCRIBER_NOT_ALLOWED");
    EXPECT_EQ(counters.getSubscribedCount("wins", "quest"), 0);
}

TEST_F(Profile, ACounterRecordHoldsSubscribersOnlyOnceItHasHadOne) {
    UserCounterController& counters = UserCounterController::instance();
    const auto stored = [&] {
        return userData().getLocalRecordFromCollection("userCounters", "wins", keyMember("counterId"))->dump();
    };
    counters.incrementCounter("wins", 2);
    EXPECT_EQ(stored(), R"({"counterId":"wins","count":2,"maxCount":2})");
    saveAndRestart();
    EXPECT_EQ(counters.getCount("wins"), 2);
    EXPECT_EQ(counters.getMaxCount("wins"), 2);
    counters.trySubscribeCounter("wins", "quest");
    counters.tryUnsubscribeCounter("wins", "quest");
    EXPECT_EQ(stored(), R"({"counterId":"wins","count":2,"maxCount":2,"subscribers":{}})");
}

} // namespace
} // namespace ZuGameEngine
