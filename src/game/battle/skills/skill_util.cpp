/*
 * Walks the caster's formation group by group to collect units or to pick the weakest unit or
 * group, and wraps status requests, world target lookup and delayed play. A caster without a
 * formation gives an empty list or null, and empty group slots are skipped. The two searches keep
 * a running best and replace it only on a strictly smaller share, which is why the first one found
 * wins a tie.
 */
#include "game/battle/skills/skill_util.h"

#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon::Skill {
namespace {

/// Whether the first has a smaller share of its health left: compared exactly, without dividing.
bool isWeaker(const CharacterController& first, const CharacterController& second) {
    // Cross-multiplied, so 30 of 100 against 50 of 200 compares 30 * 200 = 6000 with 50 * 100 =
    // 5000: the first is not the weaker. Equal shares give false.
    const UnitStatComponent& a = first.stat();
    const UnitStatComponent& b = second.stat();
    return a.CurrentHealth().getValue() * b.MaxHealth.finalValue() <
           b.CurrentHealth().getValue() * a.MaxHealth.finalValue();
}

} // namespace

UnitHandles formationUnits(const CharacterController& caster, UnitClass filter) {
    UnitHandles found;
    const UnitFormationController* formation = caster.getFormation();
    if (!formation)
        return found;
    for (const UnitGroupPtr& group : formation->unitGroups()) {
        if (!group)
            continue;
        for (CharacterController* unit : group->units()) {
            if (unit && unit->matchClassFilter(filter))
                found.emplace_back(unit);
        }
    }
    return found;
}

CharacterController* lowestHealthUnit(const CharacterController& caster) {
    const UnitFormationController* formation = caster.getFormation();
    if (!formation)
        return nullptr;
    CharacterController* weakest = nullptr;
    for (const UnitGroupPtr& group : formation->unitGroups()) {
        if (!group)
            continue;
        for (CharacterController* unit : group->units()) {
            if (unit && unit->isAlive() && (!weakest || isWeaker(*unit, *weakest)))
                weakest = unit;
        }
    }
    return weakest;
}

IFormationUnitGroup* lowestHealthGroup(const CharacterController& caster) {
    const UnitFormationController* formation = caster.getFormation();
    if (!formation)
        return nullptr;
    IFormationUnitGroup* weakest = nullptr;
    float lowest = 0;
    for (const UnitGroupPtr& group : formation->unitGroups()) {
        if (!group || !group->isAlive())
            continue;
        const float share = group->minRemainHealthPercentage();
        // The null check must come first: `lowest` starts at 0, and no share would be below that,
        // so the first living group has to be taken without comparing.
        if (!weakest || share < lowest) {
            weakest = group.get();
            lowest = share;
        }
    }
    return weakest;
}

StatusEffect::Request defaultStatusRequest(StatusEffect::Type type, const PropertyBlock& properties) {
    return StatusEffect::Factory::createRequest(type, StatusEffect::Behaviour::Default, properties);
}

ITarget* findWorldTarget(int targetId) {
    const WorldInstance* world = DungeonManager::getWorld();
    return world ? world->tryGetTarget(targetId) : nullptr;
}

void playAfter(float delay, float threshold, std::function<void()> play) {
    // A delay equal to the threshold still plays at once, inside this call, so the caller sees its
    // effects on return. Only a scheduled `play` outlives the call, so what it captures must last
    // until then.
    if (delay > threshold)
        DungeonTime::dungeonScheduler().addTask(delay, std::move(play));
    else
        play();
}

} // namespace Kelvo::Marchfall::Dungeon::Skill
