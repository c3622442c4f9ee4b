/*
 * Runs the side dungeon's battle screen: it shows the dungeon and stage, follows the world's state
 * changes and handles leaving. bind attaches the screen to one world, and unbind drops the exit
 * action and the subscription. The exit button and requestExit run the same action, which asks for
 * confirmation before the dungeon is left. canExit holds requestExit back around a completed
 * stage, and onWorldStateChanged allows it again when the Start state ends.
 */
#include "game/screens/dungeons/side_dungeon_combat_ui.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/futures/validation.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "framework/options/options_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/side_dungeon_util.h"
#include "game/battle/world/world_instance.h"
#include "game/features/stages/stage_param.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/home/formation_slot_sequence.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

SideDungeonCombatUI::SideDungeonCombatUI() : formation(add<FormationSlotSequence>("formation")) {
    autoCombatButton.setOption(OptionTypes::AUTO_COMBAT);
    autoCombatButton.setLeftClick([] {
        OptionsController& options = OptionsController::instance();
        options.setAutoCombat(!options.autoCombat());
    });
}

void SideDungeonCombatUI::bind(WorldInstance& world, int stage, const SideDungeonInfo& dungeon) {
    setProperty(dungeonNameLabel, dungeon.texts->name.toStringOrEmpty());
    setProperty(stageLabel, static_cast<std::int32_t>(stage));
    // Both callbacks below hold this reference and test it before use. The dungeon info is
    // captured by plain reference, so it must outlive the binding and any open exit question.
    const PooledRef<WorldInstance> bound(&world);
    exitAction = [bound, &dungeon] {
        if (bound)
            exitDungeon(*bound, dungeon);
    };
    exit.setLeftClick(exitAction);
    canExit = true;
    formation.setWorld(world, world.currentStage().formationKey, dungeon.formationPreferenceKey());
    worldStateChangedReg =
        world.onAfterStateChangeFromTo().subscribe([this, bound](WorldStateID from, WorldStateID to) {
            if (bound)
                onWorldStateChanged(*bound, static_cast<int>(from), static_cast<int>(to));
        });
    showFormation(world);
}

void SideDungeonCombatUI::showFormation(WorldInstance& world) {
    const StageParam& stage = world.currentStage();
    const UnitFormationController& unitFormation = DungeonManager::getFormation();
    formation.setFormation(stage.formationKey, stage.formationPage, unitFormation.unitGroups(),
                           unitFormation.leaderIndex());
}

void SideDungeonCombatUI::onWorldStateChanged(WorldInstance& world, int fromId, int toId) {
    // The state left is handled before the state entered, so the entered one has the last word:
    // Start to Complete switches the exit on and then off. From Complete to Start it goes off and
    // stays off until Start is left.
    switch (static_cast<WorldStateID>(fromId)) {
    case WorldStateID::Complete: setExitInteractable(false); break;
    case WorldStateID::FightBoss: bossInfo.onEndBossFight(); break;
    case WorldStateID::Start:
        showFormation(world);
        setExitInteractable(true);
        break;
    default: break;
    }
    switch (static_cast<WorldStateID>(toId)) {
    case WorldStateID::Complete: setExitInteractable(false); break;
    case WorldStateID::FightBoss: bossInfo.onStartBossFight(world); break;
    default: break;
    }
}

void SideDungeonCombatUI::setExitInteractable(bool value) {
    canExit = value;
    exit.setInteractable(value);
}

void SideDungeonCombatUI::requestExit() {
    // The action is copied before the call, so clearing exitAction while it runs does not destroy
    // the function being run.
    if (const Action action = exitAction; action && canExit)
        action();
}

void SideDungeonCombatUI::unbind() {
    exit.setLeftClick({});
    // With the action empty, requestExit does nothing, whatever canExit says.
    exitAction = {};
    worldStateChangedReg.unregister();
}

void SideDungeonCombatUI::exitDungeon(WorldInstance& world, const SideDungeonInfo& info) {
    // If the stage completes while the question is open, the question is closed. The answer
    // callback shares the registration, so it can end the subscription once there is an answer.
    auto completeReg = std::make_shared<Registration>(world.onStageCompleteEvent().subscribe(
        [](CompleteStatus, const RewardData&) { BooleanRequestConfirmationUI::instance().hidePanel(); }));
    BooleanRequestConfirmationUI::instance()
        .show(LocalizationKey("SideDungeonCombatUI_ExitStage_Confirmation_Title").toStringOrEmpty(),
              LocalizationKey("SideDungeonCombatUI_ExitStage_Confirmation_Message").toStringOrEmpty())
        .onComplete([completeReg, &info](const Validation<bool>& answer) {
            completeReg->unregister();
            // An exception counts as a no, and value is read only when there is none.
            if (!answer.hasException() && answer.value())
                SideDungeonUtil::exitDungeon(info);
        });
}

ZU_SINGLETON_ACCESSORS(SideDungeonCombatUI)

} // namespace Kelvo::Marchfall::UI
