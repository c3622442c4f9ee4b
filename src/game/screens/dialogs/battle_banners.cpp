/*
 * Runs the popups around a stage: its start, its boss, its rewards, the boss options and two
 * unlock notices. The first three fill their view and call enquire(), whose future the
 * self-closing base answers once the show clip has played. The notices work in two steps: a
 * watcher on game state changes starts listening when Landing is left, an unlock raises a flag,
 * and a later inquire() shows the panel if the flag is up. Moving to RestartGame drops both flag
 * and listener.
 */
#include "game/screens/dialogs/battle_banners.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "framework/conditions/condition.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/reward_data.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/options/options_controller.h"
#include "framework/tables/records/currency_info.h"
#include "game/audio/audio_controller.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/stages/stage_boss.h"
#include "game/features/stages/stage_param.h"
#include "game/info/battle_texts.h"
#include "game/info/enemy_info.h"
#include "game/info/stage_info.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

Future<bool> StageEntryUI::inquire(const Dungeon::StageParam& param) {
    setProperty("world", param.worldInfo().texts->displayName.toStringOrEmpty());
    setProperty("stage", std::to_string(param.stage));
    return enquire();
}

Future<bool> BossAppearUI::inquire(const WorldInfo& worldInfo, const EnemyInfo& bossInfo) {
    icon.setSpriteName(bossInfo.portraitPath);
    setProperty("chapter", worldInfo.texts->displayName.toStringOrEmpty());
    setProperty("displayName", bossInfo.texts->displayName.toStringOrEmpty());
    if (!isMuted && !isBlank(worldInfo.bossAppearEventName))
        AudioController::instance().playOneShot(worldInfo.bossAppearEventName);
    return enquire();
}

bool StageCompleteUI::isHiddenCurrency(const GameItemPtr& item) {
    const auto currency = tryItemAs<ICurrencyItem>(item);
    if (!currency)
        return false;
    const auto& extraData = currency->currencyInfo().extraData;
    const auto found = extraData.find("hidden");
    if (!found)
        return false;
    const std::string_view text = trim(*found);
    // The bool reading goes first and settles the matter if it succeeds; otherwise a number above
    // 0 hides the currency. Text that is neither leaves it visible.
    if (const std::optional<bool> flag = tryParseBool(text))
        return *flag;
    const std::optional<int> number = tryParseInt(text);
    return number && *number > 0;
}

Future<bool> StageCompleteUI::inquire(const RewardData& rewardData) {
    if (rewardData.rewards().empty())
        return futures::sTrue();
    GameItemList shown;
    for (const GameItemPtr& item : rewardData.rewards()) {
        if (!isHiddenCurrency(item))
            shown.push_back(item);
    }
    // With nothing but hidden currencies won, the answer is an already completed true, given
    // before the list is touched, so a caller can wait without a special case.
    if (shown.empty())
        return futures::sTrue();
    rewardList.clearSequence();
    rewardList.addRange(shown);
    return enquire();
}

void StageCompleteUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    SelfClosingBanner::onPanelShown(stateParam, prevState);
    rewardScrollRect.scrollToTop();
}

void StageCompleteUI::_hidePanel() {
    SelfClosingBanner::_hidePanel();
    rewardList.clearSequence();
}

BossSummonSettingUI::BossSummonSettingUI() {
    add<ButtonElement>("closeButton", [this] { hidePanel(); });
    autoButton.setOption(OptionTypes::AUTO_BOSS_COMBAT);
    autoButton.setLeftClick(toggleAutoBossCombat);
    retryButton.setOption(OptionTypes::RETRY_BOSS_COMBAT_ON_FAIL);
    retryButton.setLeftClick(toggleRetryOnFail);
    retryButton.takePressesWhile(OptionTypes::AUTO_BOSS_COMBAT);
}

void BossSummonSettingUI::toggleAutoBossCombat() {
    OptionsController& options = OptionsController::instance();
    const bool on = !options.autoBossCombat();
    options.setAutoBossCombat(on);
    // Retrying depends on auto combat, so switching that off takes retry along: on/on becomes
    // off/off, and a further press gives on/off, as the earlier retry choice is not kept.
    if (!on && options.retryBossCombatOnFail())
        options.setRetryBossCombatOnFail(false);
}

void BossSummonSettingUI::toggleRetryOnFail() {
    OptionsController& options = OptionsController::instance();
    // Ignored while auto combat is off, so that this toggle cannot turn retry on alone.
    if (options.autoBossCombat())
        options.setRetryBossCombatOnFail(!options.retryBossCombatOnFail());
}

UnlockBossFightUI::UnlockBossFightUI() {
    add<ButtonElement>("closeButton", [this] { hidePanel(); });
    stateWatch =
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID from, GameStateID to) {
            if (from == GameStateID::Landing)
                arm();
            // Checked after the Landing case, so a change straight from Landing to RestartGame
            // arms, then disarms, and ends with nothing armed.
            if (to == GameStateID::RestartGame)
                disarm();
        });
}

void UnlockBossFightUI::arm() {
    disarm();
    ConditionPtr built = Dungeon::StageBoss::makeUnlockCondition();
    if (!built)
        return;
    // A condition already met leaves nothing to announce. It is disposed here because it never
    // reaches the member that disarm() cleans up.
    if (built->isCompleted()) {
        built->dispose();
        return;
    }
    condition = std::move(built);
    // The condition is in its member before the subscription, since the callback reads it there.
    // The callback only raises the flag, so the notice stays due even if the condition later
    // lapses.
    reg = condition->onCompletionChanged().subscribe([this] {
        if (condition && condition->isCompleted())
            bossFightUnlocked = true;
    });
}

void UnlockBossFightUI::disarm() {
    bossFightUnlocked = false;
    // The listener goes before the condition is disposed, so that disposal cannot raise the flag
    // just cleared.
    reg = {};
    if (const ConditionPtr old = std::exchange(condition, nullptr))
        old->dispose();
}

bool UnlockBossFightUI::mayComeYet() const {
    // Once inquire() has taken the flag, the completed condition makes this false, as does having
    // no condition at all.
    return bossFightUnlocked || (condition && !condition->isCompleted());
}

void UnlockBossFightUI::inquire() {
    if (!std::exchange(bossFightUnlocked, false))
        return;
    showPanel();
}

UnlockFormationSlotUI::UnlockFormationSlotUI() {
    add<ButtonElement>("closeButton", [this] { hidePanel(); });
    stateWatch =
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID from, GameStateID to) {
            if (from == GameStateID::Landing) {
                capacity = FormationCapacity::getSingleSeq("default");
                reg = capacity->onUpdated().subscribe([this](int, const int& value, const int& old) {
                    // Growth alone counts: 3 to 4 raises the flag, 4 to 3 does not, nor does it
                    // lower a flag already up.
                    if (value > old)
                        newSlotUnlocked = true;
                });
            }
            if (to == GameStateID::RestartGame) {
                newSlotUnlocked = false;
                reg = {};
                capacity = nullptr;
            }
        });
}

void UnlockFormationSlotUI::inquire() {
    if (!std::exchange(newSlotUnlocked, false))
        return;
    showPanel();
}

ZU_SINGLETON_ACCESSORS(StageEntryUI)

ZU_SINGLETON_ACCESSORS(BossAppearUI)

ZU_SINGLETON_ACCESSORS(StageCompleteUI)

ZU_SINGLETON_ACCESSORS(BossSummonSettingUI)

ZU_SINGLETON_ACCESSORS(UnlockBossFightUI)

ZU_SINGLETON_ACCESSORS(UnlockFormationSlotUI)

} // namespace Kelvo::Marchfall::UI
