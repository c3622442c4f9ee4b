/*
 * Runs the login steps for a loaded player: starting rewards for new data, the new-day check with
 * its resets, and the stacks that version updates bring. The new-day check has to run before the
 * other steps that ask `isNewDayLogin`, because that answer decides both whether the daily resets
 * run and whether the version updates are skipped.
 */
#include "framework/daily_login/login_handler.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/player_data/user_data.h"
#include "framework/services/client_version_controller.h"
#include "framework/shop/month_card_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/game_setting_info.h"

#include <fmt/core.h>

namespace ZuGameEngine::LoginHandler {

namespace {

/// The last version whose saves did not name it.
constexpr const char* unnamedVersion = "1.1.3";

struct UpdateStep {
    const char* version;
    bool topsUpStackables = false;
};
// Worked through from oldest to newest, so when two steps set the same stack, the newer one has
// the last word.
constexpr UpdateStep updateSteps[] = {{"1.2.0", true}, {"1.3.0"}, {"1.5.0"}, {"1.6.0"}};

// The stacks come from a setting named after the version, such as
// `version1.3.0UpdateResetStackables` for 1.3.0. The top-up comes before the check for lines, so
// it happens even when that setting is empty.
void giveVersionUpdateReward(const UpdateStep& step) {
    InventoryController& inventory = InventoryController::instance();
    if (step.topsUpStackables)
        inventory.dailyResetStackablesIfLess();
    const auto lines =
        GameSettingInfo::manager().getAsLines(fmt::format("version{}UpdateResetStackables", step.version));
    if (lines.empty())
        return;
    for (const StackableItemPtr& stack : CostHelper::asStackableCosts(lines))
        inventory.setStackableItem(stack);
}

} // namespace

void processLogin(const UserData& data) {
    if (!data.isLocalUserDataExist())
        return;
    if (data.isNewData())
        processFirstLogin();
    processDailyLogin();
    if (!data.isNewData()) {
        // A save without a version counts as 1.1.3, which is older than every step, so it receives
        // all steps up to the running version.
        LogUtil::logFailures(
            [&] { processVersionUpdate(VersionCode(isBlank(data.version()) ? unnamedVersion : data.version())); });
    }
}

// An absent setting and one without lines both end quietly with no reward.
void processFirstLogin() {
    constexpr const char* key = "startingRewards";
    if (!GameSettingInfo::manager().tryGetValue(key))
        return;
    if (const auto lines = GameSettingInfo::manager().getAsLines(key); !lines.empty())
        RewardDispatcher::dispatch(RewardData(lines));
}

void processDailyLogin() {
    DailyLoginController::instance().processDailyLogin();
    if (!DailyLoginController::instance().isNewDayLogin())
        return;
    StatisticsController::instance().dailyRefresh();
    InventoryController::instance().dailyResetStackables();
    InventoryController::instance().dailyResetStackablesIfLess();
    SubscriptionController::instance().dailyExpireSubscriptions();
    MonthCardController::instance().dispatchDailyReward();
}

void processVersionUpdate(const VersionCode& oldVersion) {
    if (DailyLoginController::instance().isNewDayLogin())
        return;
    const VersionCode running(ClientVersionController::version());
    for (const UpdateStep& step : updateSteps) {
        // The old version is excluded and the running one included: going from 1.2.0 to 1.5.0
        // applies 1.3.0 and 1.5.0, but neither 1.2.0 nor 1.6.0.
        if (const VersionCode version(step.version); oldVersion < version && version <= running)
            LogUtil::logFailures([&] { giveVersionUpdateReward(step); });
    }
}

} // namespace ZuGameEngine::LoginHandler
