#pragma once

#include "game/battle/effects/targeting_stats.h"

#include <array>

/// The rules by which every hit, heal and status reaches a unit.
namespace Kelvo::Marchfall::Dungeon::CombatEffectSystem {

/// What one effect did to one target: at most a log each for its damage, its heal and its status.
class CombatResult {
public:
    bool isKilled() const { return killed; }
    std::span<const CombatResultLog> logs() const { return {_logs.data(), count}; }
    void addLog(CombatResultLog log);

private:
    std::array<CombatResultLog, 3> _logs;
    std::size_t count = 0;
    bool killed = false;
};

/// Resolves one delivery, on a copy of the record: passives, damage, heal, status and the on-hit callback, in that
/// order. It is for the unit's own `takeEffect` to call. Any of those steps may recycle the target.
CombatResult takeEffect(const TargetingStats& targetingStats, ITarget& target);

/// The damage formula, before barriers and shields.
BigInt calculateDamage(ITarget& target, const BigInt& attackValue, const RequestMultiplier& multipliers,
                       bool isCritical, bool isVulnerableHit, bool isDamageReduction);

/// `amount` times `factor` in six decimals, truncated.
BigInt scaled(const BigInt& amount, float factor);

// The rolls, each from the random source of the battle that it decides.
bool isHit(Random& random, const BigInt& targetEvasion, const BigInt& accuracy);
/// True without a roll for a hit that is already decided.
bool isHit(Random& random, const UnitStatComponent& targetUnitStat, const AttackRequest& attackRequest);
bool isAbleToCriticalHit(Random& random, CriticalChance chance, float resist);
/// False without a target.
bool isAbleToCriticalHit(Random& random, const UnitStatComponent& casterUnitStat, const UnitStatComponent* targetStat);
bool isAbleToVulnerableHit(Random& random, const UnitStatComponent& casterUnitStat);
bool isAbleToDamageReduction(Random& random, const UnitStatComponent& targetUnitStat);

constexpr float calculateCriticalChance(float chance, float resist) {
    return chance - resist;
}

/// The accuracy that hits such a target with exactly that chance.
BigInt getExactHitChanceAccuracy(float hitChance, const BigInt& targetEvasion);

} // namespace Kelvo::Marchfall::Dungeon::CombatEffectSystem

namespace Kelvo::Marchfall::Dungeon::AttackRequestUtil {

/// What a fixed-amount attack deals, before barriers and shields.
BigInt calculateStaticFinalDamage(const AttackRequest& request);

} // namespace Kelvo::Marchfall::Dungeon::AttackRequestUtil
