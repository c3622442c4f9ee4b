/*
 * Turns a sender's stats and statuses into attack and heal requests, the plain values that effects
 * carry to their targets. An attack is filled from the context first, then from the stats, and
 * last by the sender's statuses, which adjust its multipliers. The static makers skip the sender
 * and carry a given amount. The clone methods copy a request and change only the copy, so one
 * request can serve several deliveries.
 */
#include "game/battle/effects/requests.h"

#include "core/random.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

// A decided outcome ignores both the roll and the resistance, so `Success` (1) holds and `Fail`
// (-1) misses whatever `resist` is. Otherwise resistance is subtracted: a chance of 0.3 against
// 0.1 needs a roll below about 0.2. A chance of 0 is not decided and still rolls.
bool CriticalChance::canSuccess(Random& random, float resist) const {
    return isCalculated() ? isSuccess() : random.value() < chance - resist;
}

void RequestMultiplier::addTargetStatusAdditive(StatusEffect::Tag tag, float value) {
    if (value != 0)
        targetStatusAdditive.emplace_back(tag, UnitStat_Float(value));
}

void RequestMultiplier::addTargetClassAdditive(UnitClass unitClass, float value) {
    if (value != 0)
        targetClassAdditive.emplace_back(unitClass, UnitStat_Float(value));
}

AttackRequest AttackRequest::create(ITarget& sender, const CreateContext& createContext) {
    AttackRequest request;
    request.multipliers.baseValue = UnitStat_Float(createContext.damageMultiplier);
    request.sourceStatusType = createContext.sourceStatusType;
    request.ignoreType = createContext.ignoreType;
    request.vulnerableHitChance = createContext.vulnerableHitChance;

    const UnitStatComponent* stat = sender.getStat();
    if (createContext.accuracy)
        request.accuracy = *createContext.accuracy;
    else if (stat)
        request.accuracy = stat->Accuracy.finalValue();

    // A dead sender, or one without stats, keeps the defaults: value 0, stat multipliers of 1 and
    // a critical chance of 0, whatever the context asked for.
    if (stat && sender.isValid()) {
        request.value = stat->AttackDamage.finalValue();
        request.multipliers.squadUnitDivisionMultiplier = UnitStat_Float(stat->SquadUnitDivisionMultiplier);
        request.multipliers.critical = UnitStat_Float(stat->CriticalDamageMultiplier.finalValue());
        request.multipliers.vulnerableHit = UnitStat_Float(stat->VulnerableHitDamageMultiplier.finalValue());
        request.criticalChance = createContext.criticalChance;
    }
    // Statuses must come after the stats, since the assignments above replace whole factors and
    // would wipe out what a status had added to them.
    if (UnitStatusComponent* status = sender.getStatus())
        status->updateDamageRequestMultiplier(StatusEffect::Perspective::Sender, request.multipliers);
    return request;
}

AttackRequest AttackRequest::createTargetClassAdditive(ITarget& sender,
                                                       std::span<const std::pair<UnitClass, float>> targetClassAdditive,
                                                       const CreateContext& createContext) {
    AttackRequest request = create(sender, createContext);
    for (const auto& [unitClass, value] : targetClassAdditive)
        request.multipliers.addTargetClassAdditive(unitClass, value);
    return request;
}

AttackRequest AttackRequest::createStatic(BigInt value, StatusEffect::Type sourceStatusType, IgnoreType ignoreType) {
    AttackRequest request;
    request.accuracy = 1;
    request.sourceStatusType = sourceStatusType;
    request.criticalChance = CriticalChance::Fail;
    // The caller's flags are kept: `BlockShield` (2) becomes 2 | 1 | 16 = 19.
    request.ignoreType = ignoreType | IgnoreType::DamageCalculation | IgnoreType::StatusCalculation;
    request.value = std::move(value);
    request.isHit = true;
    return request;
}

AttackRequest AttackRequest::cloneMultiplied(float finalMultiplier) const {
    AttackRequest copy = *this;
    copy.multipliers.finalValue.multiplyFinalMultiplierValue(finalMultiplier);
    return copy;
}

AttackRequest AttackRequest::cloneCritical(bool isCritical) const {
    AttackRequest copy = *this;
    // Either way the outcome is now decided, so `canSuccess` no longer rolls.
    copy.criticalChance = isCritical ? CriticalChance::Success : CriticalChance::Fail;
    return copy;
}

HealRequest HealRequest::create(int senderId, BigInt actionValue, IgnoreType ignoreType) {
    HealRequest request = createStatic(std::move(actionValue), ignoreType);
    const WorldInstance* world = DungeonManager::getWorld();
    // Without a world or a sender in it, the heal is still returned, just without status
    // multipliers.
    ITarget* sender = world ? world->tryGetTarget(senderId) : nullptr;
    if (UnitStatusComponent* status = sender ? sender->getStatus() : nullptr)
        status->updateHealRequestMultiplier(StatusEffect::Perspective::Sender, request.multipliers);
    return request;
}

HealRequest HealRequest::createStatic(BigInt actionValue, IgnoreType ignoreType) {
    return {{}, std::move(actionValue), ignoreType};
}

HealRequest HealRequest::cloneMultiplied(float multiplier) const {
    HealRequest copy = *this;
    copy.multipliers.finalValue.multiplyFinalMultiplierValue(multiplier);
    return copy;
}

} // namespace Kelvo::Marchfall::Dungeon
