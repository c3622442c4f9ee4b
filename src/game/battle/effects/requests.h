#pragma once

#include "core/enum_flags.h"
#include "core/numbers/big_int.h"
#include "game/battle/fwd.h"
#include "game/info/status_effect_type.h"
#include "game/stats/unit_class.h"
#include "game/stats/unit_stat.h"

#include <optional>
#include <span>
#include <vector>

// What an effect asks for: an attack or a heal. These are plain values; a copy shares nothing with its original.

namespace Kelvo::Marchfall::Dungeon {

/// The parts of the combat rules that a request skips.
enum class IgnoreType {
    None = 0,
    DamageCalculation = 1, ///< A fixed amount: no rolls and no defense.
    BlockShield = 2,
    HealthShield = 4,
    StatusEffectShield = 8,
    StatusCalculation = 16, ///< The receiver's statuses, and the passives that follow damage.
    MinDamage = 32,
    Barrier = 64,
    StatusDamageIgnoreType = DamageCalculation | BlockShield | StatusCalculation | Barrier,
};
ZU_FLAG_OPERATORS(IgnoreType)

/// The chance of a critical hit, or an outcome that is already decided.
struct CriticalChance {
    float chance = 0;

    static const CriticalChance Success;
    static const CriticalChance Fail;

    bool isSuccess() const { return static_cast<double>(chance) > 0.9999; }
    bool isFail() const { return chance < 0; }
    bool isCalculated() const { return isSuccess() || isFail(); }
    /// Rolls, unless the outcome is decided.
    bool canSuccess(Random& random, float resist) const;
};
inline constexpr CriticalChance CriticalChance::Success{1};
inline constexpr CriticalChance CriticalChance::Fail{-1};

/// Whether a hit is a vulnerable one. The sender rolls it, so nothing resists it.
struct VulnerableHitChance {
    bool success = false;

    static const VulnerableHitChance Success;
    static const VulnerableHitChance Fail;

    bool isSuccess() const { return success; }
    bool isFail() const { return !success; }
};
inline constexpr VulnerableHitChance VulnerableHitChance::Success{true};
inline constexpr VulnerableHitChance VulnerableHitChance::Fail{false};

/// The factors on a request's amount. All start at 1; senders, statuses and passives add to them.
struct RequestMultiplier {
    UnitStat_Float baseValue{1};
    UnitStat_Float finalValue{1};
    UnitStat_Float statusAdditive{1};
    UnitStat_Float passiveAdditive{1};
    /// Extra damage to targets that have the tag, or are of the class.
    std::vector<std::pair<StatusEffect::Tag, UnitStat_Float>> targetStatusAdditive;
    std::vector<std::pair<UnitClass, UnitStat_Float>> targetClassAdditive;
    UnitStat_Float squadUnitDivisionMultiplier{1};
    UnitStat_Float critical{1};
    UnitStat_Float vulnerableHit{1};

    // Both skip a value of 0.
    void addTargetStatusAdditive(StatusEffect::Tag tag, float value);
    void addTargetClassAdditive(UnitClass unitClass, float value);
};

struct AttackRequest {
    struct CreateContext {
        float damageMultiplier = 1;
        std::optional<BigInt> accuracy{}; ///< The sender's when absent.
        CriticalChance criticalChance{};
        VulnerableHitChance vulnerableHitChance{};
        StatusEffect::Type sourceStatusType{};
        IgnoreType ignoreType = IgnoreType::None;
    };

    /// From the sender's stats and statuses. The attack of a dead sender has the value 0.
    static AttackRequest create(ITarget& sender, const CreateContext& createContext);
    static AttackRequest createTargetClassAdditive(ITarget& sender,
                                                   std::span<const std::pair<UnitClass, float>> targetClassAdditive,
                                                   const CreateContext& createContext);
    /// A fixed amount that always hits.
    static AttackRequest createStatic(BigInt value, StatusEffect::Type sourceStatusType, IgnoreType ignoreType);

    AttackRequest cloneMultiplied(float finalMultiplier) const;
    AttackRequest cloneCritical(bool isCritical) const;

    RequestMultiplier multipliers;
    BigInt accuracy;
    StatusEffect::Type sourceStatusType{}; ///< The status whose damage this is, if any.
    CriticalChance criticalChance;
    VulnerableHitChance vulnerableHitChance;
    IgnoreType ignoreType = IgnoreType::None;
    BigInt value;
    bool isHit = false; ///< When false, the hit is rolled on delivery.
};

struct HealRequest {
    /// With what the sender's statuses add, if the world still has the sender.
    static HealRequest create(int senderId, BigInt actionValue, IgnoreType ignoreType);
    static HealRequest createStatic(BigInt actionValue, IgnoreType ignoreType);

    HealRequest cloneMultiplied(float multiplier) const;

    RequestMultiplier multipliers;
    BigInt value;
    IgnoreType ignoreType = IgnoreType::None;
};

} // namespace Kelvo::Marchfall::Dungeon
