/*
 * Builds the records that carry attacks, heals and statuses to a target, copies them, and delivers
 * them. The named makers funnel into `create`, and the area kinds wrap a copy of a plain record. A
 * record is shared by pointer, so scaling it or forcing a critical works on a copy made through
 * the virtual `clone`, which keeps the area or boss data. `deliver` is the last gate before the
 * target's `takeEffect`.
 */
#include "game/battle/effects/targeting_stats.h"

#include "core/singleton.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"

namespace Kelvo::Marchfall::Dungeon {

ITarget* CombatEffectSystem::CombatResultLog::sender() const {
    const WorldInstance* world = DungeonManager::getWorld();
    return world ? world->tryGetTarget(senderId) : nullptr;
}

// Adds to the totals already held, so calls accumulate. Healing is tested first: a log flagged as
// both heal and hit counts as healing only, and one with neither flag still leaves its type in
// `combatResultType`. Logs of 30 hit, 20 hit and 5 heal add 50 to the damage and 5 to the healing.
void HitResponse::addResultSnapshot(std::span<const CombatEffectSystem::CombatResultLog> logs) {
    using CombatEffectSystem::ResultType;
    for (const auto& log : logs) {
        combatResultType |= log.type;
        if (hasFlag(log.type, ResultType::Heal))
            totalHealApplied += log.bigValue;
        else if (hasFlag(log.type, ResultType::Hit))
            totalDamageDealt += log.bigValue;
    }
}

TargetingStatsPtr TargetingStats::create(int senderId, TargetingStatsType actionType,
                                         std::optional<AttackRequest> attackRequest,
                                         std::optional<HealRequest> healRequest, StatusEffect::Request statusRequest,
                                         OnHit onHitAction) {
    auto record = std::make_shared<TargetingStats>();
    record->info = {actionType, senderId};
    record->healRequest = std::move(healRequest);
    record->attackRequest = std::move(attackRequest);
    record->statusRequest = std::move(statusRequest);
    record->onHitAction = std::move(onHitAction);
    return record;
}

TargetingStatsPtr TargetingStats::createAttackStats(int senderId, AttackRequest attackRequest, OnHit onHitAction) {
    return create(senderId, TargetingStatsType::Damage, std::move(attackRequest), {}, {}, std::move(onHitAction));
}

TargetingStatsPtr TargetingStats::createHealStats(int senderId, HealRequest healRequest, OnHit onHitAction) {
    return create(senderId, TargetingStatsType::Heal, {}, std::move(healRequest), {}, std::move(onHitAction));
}

TargetingStatsPtr TargetingStats::createStatusEffectStats(int senderId, StatusEffect::Request statusRequest,
                                                          OnHit onHitAction) {
    return create(senderId, TargetingStatsType::ApplyStatusEffect, {}, {}, std::move(statusRequest),
                  std::move(onHitAction));
}

TargetingStatsPtr TargetingStats::createDeployStatus(StatusEffect::Request statusRequest) {
    // A fresh `Info` supplies the sender id -1, which marks a record that no unit sent.
    return createStatusEffectStats(Info().senderId, std::move(statusRequest));
}

const TargetingStatsPtr& TargetingStats::empty() {
    struct Empty {
        TargetingStatsPtr record = std::make_shared<TargetingStats>();
    };
    // Callers share this one record, so a change through one pointer would show up for everyone
    // holding it.
    return Singletons::get<Empty>().record;
}

TargetingStatsPtr TargetingStats::clone() const {
    return std::make_shared<TargetingStats>(*this);
}

TargetingStatsPtr TargetingStats::cloneCritical(bool isCritical) const {
    TargetingStatsPtr copy = clone();
    // A record without an attack comes back as a plain copy; heal and status are carried over
    // unchanged in either case.
    if (attackRequest)
        copy->attackRequest = attackRequest->cloneCritical(isCritical);
    return copy;
}

TargetingStatsPtr TargetingStats::cloneMultiplied(TargetingStatsMultiplier multiplier) const {
    TargetingStatsPtr copy = clone();
    if (attackRequest)
        copy->attackRequest = attackRequest->cloneMultiplied(multiplier.damageMultiplier);
    if (healRequest)
        copy->healRequest = healRequest->cloneMultiplied(multiplier.healMultiplier);
    return copy;
}

void TargetingStats::fireOnHit(const HitResponse& response) const {
    // Calling an empty `std::function` throws, and records are made without a callback by default.
    if (onHitAction)
        onHitAction(response);
}

bool TargetingStatsExtension::canTargetTakeEffect(const TargetingStats& targetingStats, const ITarget& target) {
    return target.isValid() || targetingStats.statusRequest.type == StatusEffect::Type::Revive;
}

TargetingStatsPtr TargetingStatsExtension::multiplied(const TargetingStatsPtr& targetingStats,
                                                      TargetingStatsMultiplier multiplier) {
    // The default multiplier returns the shared record itself, so changing the result would change
    // the original too. With a damage multiplier of 0.5 and a heal multiplier of 1, a copy is made
    // and its attack scaled by 0.5.
    return multiplier == TargetingStatsMultiplier::Default ? targetingStats
                                                           : targetingStats->cloneMultiplied(multiplier);
}

// Taking the pointer by value keeps the record alive until `takeEffect` returns, even if whoever
// shared it lets go meanwhile.
void TargetingStatsExtension::deliver(TargetingStatsPtr targetingStats, ITarget* target) {
    if (target && canTargetTakeEffect(*targetingStats, *target))
        target->takeEffect(*targetingStats);
}

TargetingStatsPtr BoxAreaTargetingStats::create(const TargetingStats& effect, Engine::Vec2 size, int layer,
                                                UnitClass unitFilter) {
    return std::make_shared<BoxAreaTargetingStats>(effect, size, layer, unitFilter);
}

TargetingStatsPtr BoxAreaTargetingStats::clone() const {
    return std::make_shared<BoxAreaTargetingStats>(*this);
}

TargetingStatsPtr SectorAreaTargetingStats::create(const TargetingStats& effect, float forwardAngle, float radius,
                                                   int layer, UnitClass unitFilter) {
    return std::make_shared<SectorAreaTargetingStats>(effect, forwardAngle, radius, layer, unitFilter);
}

TargetingStatsPtr SectorAreaTargetingStats::clone() const {
    return std::make_shared<SectorAreaTargetingStats>(*this);
}

TargetingStatsPtr SpawnBossEnemyTargetingStats::create(int senderId, std::string bossEnemyId) {
    auto record = std::make_shared<SpawnBossEnemyTargetingStats>();
    // Only the sender is set, so `actionType` stays `Unknown` and both requests stay empty.
    record->info.senderId = senderId;
    record->bossEnemyId = std::move(bossEnemyId);
    return record;
}

TargetingStatsPtr SpawnBossEnemyTargetingStats::clone() const {
    return std::make_shared<SpawnBossEnemyTargetingStats>(*this);
}

} // namespace Kelvo::Marchfall::Dungeon
