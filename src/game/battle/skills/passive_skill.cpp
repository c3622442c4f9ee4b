/*
 * Binds a passive to its unit and its table row, and carries what the passive gives to its
 * targets. Binding comes first: `setUnit` stores the unit and looks up the row, and `execute` then
 * plays the cast actions on the unit itself and hands over to the subclass's `_execute`. When a
 * trigger set up there fires, `doAllActions` brings the record to a target, either directly or
 * through `play` for each trigger action. `play` may finish later on the dungeon scheduler, so it
 * holds the passive and the target by handle and looks both up again at that moment.
 */
#include "game/battle/skills/passive_skill.h"

#include "core/throw_error.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/info/character_skill_info.h"
#include "game/info/enemy_skill_info.h"

#include <cmath>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::Skill {

void PassiveSkill::getActions(ActionEventList& actionEvents) const {
    ActionEventHolderExtension::appendTo(actionEvents, castActions);
    if (triggerActions)
        ActionEventHolderExtension::appendTo(actionEvents, *triggerActions);
}

void PassiveSkill::execute() {
    if (UnitController* owner = unit()) {
        for (const ActionEventHolderDelayed& action : castActions)
            play(action, TargetingStats::empty(), *owner);
    }
    // Runs even when no unit is bound, so an `_execute` that needs the unit has to test for it.
    _execute();
}

void PassiveSkill::doAllActions(const TargetingStatsPtr& targetingStats, ITarget& target) {
    // An absent list means the target takes the record here. A list that is present but empty runs
    // the loop below zero times, and the record reaches nobody.
    if (!triggerActions)
        return target.takeEffect(*targetingStats);
    for (const ActionEventHolderDelayed& action : *triggerActions)
        play(action, targetingStats, target);
}

void PassiveSkill::play(const ActionEventHolderDelayed& action, const TargetingStatsPtr& targetingStats,
                        ITarget& target) {
    // Positions are those of the moment it plays; a unit or a passive gone by then plays nothing.
    auto show = [self = Engine::Handle<PassiveSkill>(this), &action, targetingStats, aim = TargetHandle(&target)] {
        // `action` is a reference into this passive's own lists, so it may be read only once the
        // handle has shown that the passive still exists.
        PassiveSkill* passive = self.get();
        ITarget* receiver = aim.get();
        UnitController* owner = passive ? passive->unit() : nullptr;
        if (!owner || !receiver)
            return;
        ActionEventHandler::active().doAction(action, {.ownerPos = owner->targetingPosition(),
                                                       .targetingStats = targetingStats,
                                                       .target = receiver,
                                                       .timeScale = DungeonTime::timeScale(),
                                                       .fallbackPos = receiver->targetingPosition()});
    };
    // Delays are compared with a tolerance: 0.0005 plays within this call, while 0.3 goes to the
    // scheduler and returns at once.
    if (std::abs(action.delay) < 0.001f)
        show();
    else
        DungeonTime::dungeonScheduler().addTask(action.delay, std::move(show));
}

// Characters

void CharacterPassiveSkill::setUnit(CharacterController& owner) {
    characterUnit = &owner;
    // An earlier life's row must not outlive a failed look-up.
    skillInfo = CharacterSkillInfo::manager().tryGetValue({owner.characterId(), skillIndex()});
    statInfo = skillInfo ? skillInfo->tryGetStatInfo(owner.star()) : nullptr;
    if (!skillInfo) {
        logNewError<KeyNotFoundException>(
            fmt::format("Cannot find skill info with key: ({}, {})", owner.characterId(), skillIndex()));
        logNewError<KeyNotFoundException>(
            fmt::format("Cannot find skill info for character skillIndex: {}, star: {}", skillIndex(), owner.star()));
    } else if (!statInfo) {
        logNewError<KeyNotFoundException>(fmt::format(
            "Cannot find skill stat info for character skillIndex: {}, star: {}", skillIndex(), owner.star()));
    }
}

UnitController* CharacterPassiveSkill::unit() const {
    return characterUnit;
}

bool CharacterPassiveSkill::tryGetCharacterSkillInfo(const CharacterSkillInfo*& info) const {
    info = skillInfo;
    return info != nullptr;
}

const PropertyBlock& CharacterPassiveSkill::extraData() const {
    static const PropertyBlock none;
    // A missing row and a missing star both leave `statInfo` null, so callers get the shared empty
    // block and need no test of their own.
    return statInfo ? statInfo->extraData : none;
}

} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon::Passive {

void BossPassiveSkill::setUnit(BossController& owner) {
    // Stored before the look-up because the hooks below may already use `owner()`, for example to
    // name the boss as the sender of a record.
    bossUnit = &owner;
    if (const EnemySkillInfo* row = EnemySkillInfo::manager().tryGetValue({owner.enemyId(), skillIndex()})) {
        onUnitSet(*row);
        return;
    }
    logNewError<KeyNotFoundException>(
        fmt::format("Cannot find skill info for boss ({}) skillIndex: {}", owner.enemyId(), skillIndex()));
    onUnitSetWithoutRow();
}

UnitController* BossPassiveSkill::unit() const {
    return bossUnit;
}

bool BossPassiveSkill::tryGetEnemySkillInfo(const EnemySkillInfo*& info) const {
    info = bossUnit ? EnemySkillInfo::manager().tryGetValue({bossUnit->enemyId(), skillIndex()}) : nullptr;
    return info != nullptr;
}

} // namespace Kelvo::Marchfall::Dungeon::Passive
