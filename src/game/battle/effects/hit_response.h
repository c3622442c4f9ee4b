#pragma once

#include "core/enum_flags.h"
#include "core/numbers/big_int.h"
#include "game/battle/fwd.h"
#include "game/info/status_effect_type.h"

#include <span>

namespace Kelvo::Marchfall::Dungeon {

namespace CombatEffectSystem {

enum class ResultType {
    None = 0,
    IsKilled = 2,
    Hit = 4,
    Miss = 8,
    IsCriticalDamage = 16,
    IsBlocked = 32,
    HitHealthShield = 64,
    HitBarrier = 128,
    ApplyEffect = 256,
    Heal = 512,
    IsVulnerableHit = 1024,
    IsDamageReduction = 2048,
};
ZU_FLAG_OPERATORS(ResultType)

/// What one part of an effect did. It is meant for the frame in which it was made.
struct CombatResultLog {
    ResultType type = ResultType::None;
    int senderId = 0;
    ITarget* target = nullptr;
    StatusEffect::Type appliedEffectType{}; ///< The status that was applied, or that dealt the damage.
    BigInt bigValue{};                      ///< The damage that reached the health, or the heal.

    /// Null once the sender has died or left the world.
    ITarget* sender() const;
};

} // namespace CombatEffectSystem

/// What a sender learns of one delivery to one target.
struct HitResponse {
    CombatEffectSystem::ResultType combatResultType{};
    BigInt totalDamageDealt{};
    BigInt totalHealApplied{};
    int targetId = 0;

    void addResultSnapshot(std::span<const CombatEffectSystem::CombatResultLog> logs);
};

} // namespace Kelvo::Marchfall::Dungeon
