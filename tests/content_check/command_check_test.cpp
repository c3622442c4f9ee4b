/*
 * Gives each command checker one string it must accept and one it must refuse with an exception.
 * The strings refer to tables installed at the start, so a bad one can be well formed and still
 * fail for naming a row that is not there.
 */
#include "content_check/command_check.h"
#include "core/exception.h"
#include "engine/support/engine_test.h"
#include "game/info/support/shipped_tables.h"

namespace ContentTools {
namespace {

using CommandCheck = Engine::EngineTest;

TEST_F(CommandCheck, TellsGoodStringsFromBad) {
    // The names in the cases rest on these rows: 'gem' is a currency while 'gems' is not, and
    // 'ids' is a pool while 'none' is not.
    Kelvo::Marchfall::installTables("CurrencyInfo: [{templateId: gem}]\n"
                                    "ClientDropPoolInfo: [{dropPoolId: ids, dropInfo: [{value: gem}]}]");
    const struct {
        void (*check)(const std::string&);
        const char* good;
        const char* bad;
    } cases[] = {
        {checkItem, "currency(gem,?RandomInt(1,2))", "currency(gem,?RandomInt(1,3000000000))"},
        {checkItem, "currency(?RollDropPool(ids),1)", "character(?RollDropPool(ids))"},
        {checkItem, "Conditional(DailyLogin(2),petShard(any,1))", "Conditional(DailyLogin(2),currency(gems,1))"},
        {checkDrop, "RollDropPool(ids)", "RollDropPool(none)"},
        {checkStageDrop, "Optional(0.5,currency(gem,1))", "Optional(half,currency(gem,1))"},
        {checkCondition, "AND(UnlockStage(3),TimeSinceAccountCreation(5))", "AND(UnlockStage(3),Vip(1))"},
        {checkObjective, "DailyStatistics_UseFeature(Gacha-*,3)", "ClearedQuest(q)"},
        {checkTrigger, "StateChangedTo(UI_Shop)", "StateChangedTo(ui_shop)"},
        {checkAction, "ChangeState(ui_shop,Gem)", "ChangeState(Shop)"},
    };
    for (const auto& [check, good, bad] : cases) {
        // The string is streamed so that a failure tells which case broke.
        EXPECT_NO_THROW(check(good)) << good;
        EXPECT_THROW(check(bad), ZuEngine::Exception) << bad;
    }
    log.clear();
}

} // namespace
} // namespace ContentTools
