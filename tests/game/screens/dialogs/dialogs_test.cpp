/*
 * Tests the dialogs of battle and of general use by what becomes of the futures they hand out:
 * resolved by a button, by a countdown or by the end of a clip, or aborted by a newer request. The
 * screens are singletons that are attached to a view, asked, and then driven with clicks, the back
 * key and simulated seconds. They share the stack of open popups, so some tests put an
 * InformationUI below to see whether the back key gets through. Where a dialog depends on the game
 * state, the test enters the states in order before asking.
 */
#include "core/futures/aggregate.h"
#include "core/futures/future.h"
#include "framework/economy/reward_data.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/currency_info.h"
#include "game/features/stages/stage_param.h"
#include "game/info/enemy_info.h"
#include "game/info/lose_suggestion_info.h"
#include "game/info/stage_info.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dialogs/defeat_notice_ui.h"
#include "game/screens/dialogs/lose_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"

namespace Kelvo::Marchfall::UI {
namespace {

using Dungeon::CompleteStatus;
using Response = LoseUI::Response;

class DialogsTest : public PopupTest {
protected:
    DialogsTest() { logIn(); }

    // True for an answer that failed by being aborted. A pending answer gives false, and the
    // failure is checked first so that exception() is read only where there is one.
    template <class T>
    static bool isAborted(const Future<T>& answer) {
        return answer.isFailure() && futures::isAborted(answer.exception());
    }
    static Dungeon::StageParam firstStage() {
        const StageInfo& first = StageInfo::manager().values().front();
        return Dungeon::StageParam(first.worldId, first.stage, "default", 1);
    }
};

TEST_F(DialogsTest, AYesNoQuestionIsAbortedByTheBackKeyOrANewerQuestion) {
    BooleanRequestConfirmationUI& question = BooleanRequestConfirmationUI::instance();
    attach("UI/BooleanRequestConfirmationUI", question);
    // The first question is still open when the second is asked. There is one panel for both, so
    // the newer takes it over, and the older fails instead of staying pending for good.
    const Future<bool> first = question.show("Leave?", "Unsaved changes");
    const Future<bool> second = question.show("Sell?", "For 10 gold", "Sell", "Keep");
    EXPECT_TRUE(isAborted(first));
    EXPECT_EQ(text(question, "", "title"), "Sell?");
    EXPECT_EQ(text(question, "cancelButton", "text"), "Keep");

    // The back key aborts here and does not count as a no: the answer fails and holds no false.
    // NewPlayerStoryUI differs, where back resolves to false.
    back();
    EXPECT_TRUE(isAborted(second));
    const Future<bool> third = question.show("Sell?", "For 10 gold");
    click(question, "confirmButton");
    EXPECT_TRUE(third.value());
}

TEST_F(DialogsTest, TheLoadingCurtainEndsWithTheFirstWaitAndHoldsTheBackKeyMeanwhile) {
    InGameLoadingUI& curtain = InGameLoadingUI::instance();
    attach("UI/InGameLoadingUI", curtain);
    const Future<> done = futures::success();
    EXPECT_EQ(showInGameLoadingWhileWaiting(done), done);
    EXPECT_FALSE(curtain.enabled());

    Promise<> first;
    Promise<int> second;
    showInGameLoadingWhileWaiting(first.future());
    showInGameLoadingWhileWaiting(second.future());
    EXPECT_TRUE(isOnStack(curtain));
    back();
    EXPECT_TRUE(isOnStack(curtain)) << "the back key is held";
    // The later of the two waits ends first, and that alone lifts the curtain while first is still
    // pending. Resolving first afterwards must not bring it back.
    second.resolve(1);
    runSeconds(1);
    EXPECT_FALSE(curtain.enabled());
    first.resolve();
    EXPECT_FALSE(curtain.enabled());
}

TEST_F(DialogsTest, TheStoryAnswersAtItsEndInRealTimeAndFalseWhenCutShort) {
    NewPlayerStoryUI& story = NewPlayerStoryUI::instance();
    attach("UI/NewPlayerStoryUI", story);
    // Scaled time stands still, so the story can reach its end only on the real clock.
    Engine::Time::setTimeScale(0);
    const Future<bool> told = story.inquire();
    runSeconds(NewPlayerStoryUI::ANIM_DURATION + 0.5);
    EXPECT_TRUE(told.value());
    EXPECT_FALSE(story.enabled());

    const Future<bool> skipped = story.inquire();
    click(story, "skipButton");
    EXPECT_FALSE(skipped.value());

    const Future<bool> earlier = story.inquire();
    // Ten seconds pass on each side of the new request. A period counted from the earlier one
    // would stand at 20 by the check, so the check tells the two apart for an ANIM_DURATION
    // between 10 and 20.
    runSeconds(10);
    const Future<bool> again = story.inquire();
    EXPECT_TRUE(isAborted(earlier));
    runSeconds(10);
    EXPECT_FALSE(again.isCompleted()) << "the new period runs from the new request";
    back();
    EXPECT_FALSE(again.value()) << "the back key answers as the skip button does";
    runSeconds(NewPlayerStoryUI::ANIM_DURATION);
    EXPECT_FALSE(story.enabled());
}

// One defeat and what the popup must make of it: state is the text shown, retry the answer to its
// button, byDefault the answer once the countdown is over, and canGoBack whether the previous
// stage button is enabled.
struct DefeatCase {
    CompleteStatus status;
    const char* group;
    const char* state;
    Response retry;
    Response byDefault;
    bool canGoBack;
};

TEST_F(DialogsTest, TheDefeatPopupOffersWhatSuitsTheDefeat) {
    LoseUI& lose = LoseUI::instance();
    attach("UI/LoseUI", lose);
    // A battle lost offers to retry the stage and falls back to the previous one; a boss lost or
    // timed out offers the boss again and falls back to the stage. In the SideDungeon row the
    // previous stage button is off, yet the countdown still answers PreviousStage: the button and
    // the default are separate.
    const DefeatCase cases[] = {
        {CompleteStatus::CombatDefeat, LoseUI::Group::DungeonGame, "StageDefeat", Response::RetryStage,
         Response::PreviousStage, true},
        {CompleteStatus::CombatDefeat, LoseUI::Group::SideDungeon, "StageDefeat", Response::RetryStage,
         Response::PreviousStage, false},
        {CompleteStatus::BossDefeat, LoseUI::Group::DungeonGame, "BossDefeat", Response::RetryBoss,
         Response::RetryStage, true},
        {CompleteStatus::BossTimeout, LoseUI::Group::DungeonGame, "BossTimeout", Response::RetryBoss,
         Response::RetryStage, true},
    };
    for (const DefeatCase& defeat : cases) {
        SCOPED_TRACE(defeat.state);
        Future<Response> answer = lose.inquire(defeat.status, defeat.group);
        EXPECT_EQ(text(lose, "", "state"), defeat.state);
        EXPECT_EQ(text(lose, "dungeonGroupState", "state"), defeat.group);
        EXPECT_EQ(lose.add("previousStageButton").enabled(), defeat.canGoBack);
        click(lose, "retryButton");
        EXPECT_EQ(answer.value(), defeat.retry);
        runSeconds(1);

        answer = lose.inquire(defeat.status, defeat.group);
        back();
        EXPECT_FALSE(answer.isCompleted()) << "the back key is held while the popup is seen";
        runSeconds(LoseUI::countDownTime() + 1);
        EXPECT_EQ(answer.value(), defeat.byDefault);
        runSeconds(1);
    }
    EXPECT_EQ(lose.inquire(CompleteStatus::Win, LoseUI::Group::DungeonGame).value(), Response::RetryStage);
    EXPECT_FALSE(lose.enabled());
    EXPECT_THAT(log.errors, testing::ElementsAre("Inquiring Lose UI after completing stage"));
    log.clear();
}

TEST_F(DialogsTest, AMutedDefeatPopupAnswersUnseenAndLeavesTheBackKeyToWhatIsBelow) {
    LoseUI& lose = LoseUI::instance();
    attach("UI/LoseUI", lose);
    InformationUI& info = InformationUI::instance();
    attach("UI/InformationUI", info);
    info.inquire("Hint", "Below the defeat");

    lose.setMute(true);
    // Muted, the popup stays off the stack and does not hold the back key as the visible one does.
    // Its question is live all the same, and the button still answers it.
    const Future<Response> muted = lose.inquire(CompleteStatus::CombatDefeat, LoseUI::Group::DungeonGame);
    EXPECT_FALSE(isOnStack(lose));
    back();
    EXPECT_FALSE(isOnStack(info)) << "the back key reached the popup below";
    click(lose, "retryButton");
    EXPECT_EQ(muted.value(), Response::RetryStage);
    runSeconds(1);

    lose.setMute(false);
    const Future<Response> aborted = lose.inquire(CompleteStatus::BossDefeat, LoseUI::Group::DungeonGame);
    // abort() has to let go of the back key too, which an open defeat popup holds; otherwise the
    // InformationUI opened next could not be closed with it.
    lose.abort();
    EXPECT_TRUE(isAborted(aborted));
    EXPECT_FALSE(lose.enabled());
    info.inquire("Hint", "Again");
    back();
    EXPECT_FALSE(isOnStack(info)) << "the back key works again after the abort";
}

TEST_F(DialogsTest, SuggestionsJoinWhenTheirConditionCompletesInTheirOrder) {
    // The rows are written out of order, 3 before 1, so a list left unsorted would show. The row
    // with order 1 waits for one use of a feature matching Gacha-*, and the last belongs to the
    // other group.
    installYaml<LoseSuggestionInfo>(R"yaml([
        {order: 3, group: DungeonGame, iconName: icon_heroes, description: Suggestion_Level},
        {order: 1, group: DungeonGame, iconName: icon_summon, condition: "Statistics_UseFeature(Gacha-*,1)",
         description: Suggestion_Summon},
        {order: 2, group: SideDungeon, iconName: icon_formation, description: Suggestion_Formation}])yaml");
    LoseUI& lose = LoseUI::instance();
    attach("UI/LoseUI", lose);
    enterState(GameStateID::Landing);
    enterState(GameStateID::DUNGEON_PRELOAD);
    // Joins the icon names, each followed by a blank, so that one comparison covers which
    // suggestions are shown and in what order.
    const auto icons = [&] {
        std::string shown;
        for (const auto& suggestion : lose.shownSuggestions())
            shown += suggestion->getProperty(BinderProperty::spriteName).toText() + " ";
        return shown;
    };
    lose.inquire(CompleteStatus::CombatDefeat, LoseUI::Group::DungeonGame).onFailure([] {});
    EXPECT_EQ(icons(), "icon_heroes ");
    // Gacha-1 matches the pattern and meets the count of 1. The new suggestion joins the open
    // popup without another inquire, and goes in front since its order 1 is below 3.
    StatisticsController::instance().useFeature("Gacha-1").value();
    EXPECT_EQ(icons(), "icon_summon icon_heroes ");
    lose.inquire(CompleteStatus::CombatDefeat, LoseUI::Group::SideDungeon).onFailure([] {});
    EXPECT_EQ(icons(), "icon_formation ");
}

TEST_F(DialogsTest, BannersAnswerWhenTheirClipHasPlayedEvenWhileMuted) {
    StageEntryUI& entry = StageEntryUI::instance();
    attach("UI/StageEntryUI", entry);
    InformationUI& info = InformationUI::instance();
    attach("UI/InformationUI", info);
    const StageInfo& first = StageInfo::manager().values().front();
    const Dungeon::StageParam stage(first.worldId, first.stage, "default", 1);

    const Future<bool> shown = entry.inquire(stage);
    EXPECT_EQ(text(entry, "", "stage"), std::to_string(first.stage));
    runSeconds(4);
    EXPECT_TRUE(shown.value());

    info.inquire("Hint", "Below the banner");
    // Muting takes the banner off the stack but leaves its timing alone: back goes to the popup
    // below, and the answer still comes within the same four seconds.
    entry.setMute(true);
    const Future<bool> muted = entry.inquire(stage);
    EXPECT_FALSE(isOnStack(entry));
    back();
    EXPECT_FALSE(isOnStack(info));
    runSeconds(4);
    EXPECT_TRUE(muted.value());
}

// The bands of a stage's start and of a boss are drawn beneath the popups; the stage's result is a window of its own.
TEST_F(DialogsTest, APopupUpStaysInSightWhileABannerPassesAndNotUnderTheStagesResult) {
    InformationUI& info = InformationUI::instance();
    attach("UI/InformationUI", info);
    StageEntryUI& entry = StageEntryUI::instance();
    attach("UI/StageEntryUI", entry);
    BossAppearUI& boss = BossAppearUI::instance();
    attach("UI/BossAppearUI", boss);
    StageCompleteUI& complete = StageCompleteUI::instance();
    attach("UI/StageCompleteUI", complete);
    const Dungeon::StageParam stage = firstStage();

    info.inquire("Hint", "Read while the battle goes on");
    const Future<bool> entered = entry.inquire(stage);
    // The band is on the stack and still does not cover the popup, so being on the stack and
    // covering are two separate things.
    EXPECT_TRUE(isOnStack(entry));
    EXPECT_FALSE(info.isCovered()) << "the stage's band";
    const Future<bool> appeared = boss.inquire(stage.worldInfo(), EnemyInfo::manager().values().back());
    EXPECT_FALSE(info.isCovered()) << "the boss's band";
    runSeconds(4);
    EXPECT_TRUE(entered.value());
    EXPECT_TRUE(appeared.value());
    EXPECT_TRUE(isOnStack(info));

    const Future<bool> won = complete.inquire(RewardData(std::vector<std::string>{"currency(softCurrency,5)"}));
    EXPECT_TRUE(info.isCovered()) << "the result";
    click(complete, "closeButton");
    EXPECT_TRUE(won.value());
    EXPECT_FALSE(info.isCovered());
}

TEST_F(DialogsTest, AStageWonWithOnlyHiddenCurrenciesShowsNothing) {
    // A copy of the softCurrency row under another id with hidden set, added beside the original,
    // which the second half of the test still uses.
    addRows<CurrencyInfo>({[] {
        CurrencyInfo hidden = CurrencyInfo::manager().at("softCurrency");
        hidden.templateId = "stamina";
        hidden.extraData.add("hidden", "True");
        return hidden;
    }()});
    StageCompleteUI& complete = StageCompleteUI::instance();
    attach("UI/StageCompleteUI", complete);
    EXPECT_TRUE(complete.inquire(RewardData(std::vector<std::string>{"currency(stamina,5)"})).value());
    EXPECT_FALSE(complete.enabled());

    const Future<bool> shown = complete.inquire(RewardData(std::vector<std::string>{"currency(softCurrency,5)"}));
    EXPECT_TRUE(complete.enabled());
    click(complete, "closeButton");
    EXPECT_TRUE(shown.value());
}

TEST_F(DialogsTest, RetryingTheBossNeedsItsAutomaticChallenge) {
    OptionsController& options = OptionsController::instance();
    options.setAutoBossCombat(true);
    BossSummonSettingUI::toggleRetryOnFail();
    EXPECT_TRUE(options.retryBossCombatOnFail());
    // Retry depends on the automatic challenge: switching that off clears retry as well, and while
    // it is off the retry toggle below has no effect.
    BossSummonSettingUI::toggleAutoBossCombat();
    EXPECT_FALSE(options.autoBossCombat());
    EXPECT_FALSE(options.retryBossCombatOnFail());
    BossSummonSettingUI::toggleRetryOnFail();
    EXPECT_FALSE(options.retryBossCombatOnFail());
}

TEST_F(DialogsTest, TheRetrySwitchTakesPressesOnlyWhileTheBossIsChallengedByItself) {
    BossSummonSettingUI& settings = BossSummonSettingUI::instance();
    attach("UI/BossSummonSettingUI", settings);
    settings.showPanel();
    const auto retryTakesPresses = [&settings] { return takesPresses(settings, "retryButton"); };
    EXPECT_FALSE(retryTakesPresses());
    click(settings, "autoButton");
    EXPECT_TRUE(retryTakesPresses());
    click(settings, "retryButton");
    click(settings, "autoButton"); // switching the challenge off switches the retry off with it
    EXPECT_FALSE(OptionsController::instance().retryBossCombatOnFail());
    EXPECT_FALSE(retryTakesPresses());
}

TEST_F(DialogsTest, ADefeatNoticeWaitsForTheHomeScreenAndShowsOverItsTemplate) {
    DefeatNoticeUI& notice = DefeatNoticeUI::instance();
    attach("UI/DefeatNoticeUI", notice);
    // The notice is queued, not shown: half a second outside the home screen leaves it off the
    // stack, and entering UI_Home releases it.
    notice.inquireLater(LoseUI::State::BossDefeat);
    runSeconds(0.5);
    EXPECT_FALSE(isOnStack(notice));
    enterState(GameStateID::UI_Home);
    runSeconds(0.5);
    ASSERT_TRUE(isOnStack(notice));
    EXPECT_TRUE(unboundKeysAre("UI/DefeatNoticeUI", {}));
}

TEST_F(DialogsTest, UnlocksAreToldOnceAndNotToAPlayerWhoHadThemAlready) {
    UnlockFormationSlotUI& slot = UnlockFormationSlotUI::instance();
    UnlockBossFightUI& boss = UnlockBossFightUI::instance();
    attach("UI/UnlockFormationSlotUI", slot);
    attach("UI/UnlockBossFightUI", boss);
    // Two kills are needed. The first is counted before Landing, so the condition stands at 1 of 2
    // on entry and is completed by the second one afterwards.
    addSettings({{"unlockBossFightCondition", "Statistics_UseFeature(EnemyKill-*,2)"}});
    StatisticsController::instance().useFeature("EnemyKill-slime").value();
    enterState(GameStateID::Landing);
    enterState(GameStateID::DUNGEON_PRELOAD);
    EXPECT_FALSE(boss.isBossFightUnlocked());
    StatisticsController::instance().useFeature("EnemyKill-slime").value();
    EXPECT_TRUE(boss.isBossFightUnlocked());
    // inquire() uses up the news: isBossFightUnlocked() is true before it and false after it, so
    // the unlock is not told twice.
    boss.inquire();
    EXPECT_TRUE(boss.enabled());
    EXPECT_TRUE(unboundKeysAre("UI/UnlockBossFightUI", {}));
    EXPECT_FALSE(boss.isBossFightUnlocked());

    softRestart();
    enterState(GameStateID::Landing);
    enterState(GameStateID::DUNGEON_PRELOAD);
    StatisticsController::instance().useFeature("EnemyKill-slime").value();
    EXPECT_FALSE(boss.isBossFightUnlocked()) << "the condition held at landing";
}

} // namespace
} // namespace Kelvo::Marchfall::UI
